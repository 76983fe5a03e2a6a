/*
 * Runs desktop ads on timers. Each kind of ad has a slot that goes from loading to loaded to
 * shown. Initialize creates a game object whose component calls Tick every frame, and Tick
 * advances both the load timers and the countdown of the ad on screen, so an ad asked for before
 * Initialize waits for it. Show builds the screen; End, reached from the countdown or from the
 * close button, takes it down and reports the result. Both kinds share one screen and one
 * countdown, so only one ad shows at a time.
 */
#include "platform/MobileAds.h"

#include <cmath>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"

namespace platform {

using namespace engine;

// Advances the desktop ads every frame.
class DesktopAdScreen final : public Component {
public:
    // Set by Initialize and cleared by the ads' destructor; while null, the component's updates do
    // nothing.
    DesktopMobileAds* ads = nullptr;

protected:
    void Update() override {
        if (ads != nullptr) ads->Tick(Time::unscaledDeltaTime());
    }
};

namespace {
// Over everything the game draws, its own dialogs included.
constexpr int SCREEN_ORDER = 1000;
constexpr Vector2 REFERENCE{540, 960};
constexpr Color BACKDROP = Color::FromRgb(0x101418);
constexpr Color LABEL = Color::FromRgb(0xF2F2F2);
constexpr Color CLOSE = Color::FromRgb(0x5A5F66);

// With both anchors on one point, `size` is the full size of the rectangle and `position` its
// offset from that point.
RectTransform* Rect(const char* name, Transform* parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    RectTransform* rect = RectTransform::Require(go);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

// The box is twice as high as the font: size 40 gives 500 by 80.
Text* Label(const char* name, Transform* parent, Vector2 position, int size, std::string text) {
    auto* label = Rect(name, parent, {0.5f, 0.5f}, position, {500, 2.0f * size})
                      ->gameObject()
                      ->AddComponent<Text>();
    label->SetFontSize(size);
    label->SetColor(LABEL);
    label->SetAlignment(TextAnchor::MiddleCenter);
    // The "X" label lies on top of the close button, so a label must not take the touch itself.
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return label;
}
} // namespace

DesktopMobileAds::DesktopMobileAds() = default;

// The objects may outlive this by a frame (their destruction is deferred, as the engine may be
// tearing the scene down right now), so they are cut off from it first.
DesktopMobileAds::~DesktopMobileAds() {
    // The button's listener holds `this`, so it has to go before the deferred destruction; a click
    // in between would call into a dead object.
    if (screen_ != nullptr) {
        if (auto* button = screen_->GetComponentInChildren<Button>())
            button->onClick.RemoveAllListeners();
        Destroy(screen_.get());
    }
    if (clock_ != nullptr) {
        if (auto* tick = clock_->GetComponent<DesktopAdScreen>()) tick->ads = nullptr;
        Destroy(clock_.get());
    }
}

void DesktopMobileAds::Initialize(const std::string& /*appId*/) {
    // A second clock would call Tick twice a frame and make the ads run at double speed.
    if (clock_ != nullptr) return;
    GameObject* go = GameObject::Create("DesktopAds");
    // The clock has to outlive scene changes, or loads and countdowns would stop with the scene.
    DontDestroyOnLoad(go);
    go->AddComponent<DesktopAdScreen>()->ads = this;
    clock_ = go;
}

void DesktopMobileAds::LoadVideo(const std::string& /*unitId*/, const AdRequest& /*request*/) {
    // A repeated request does not restart the timer. A video that is playing still counts as
    // loaded, so a request made then is ignored too.
    if (video_.loaded || video_.loading) return;
    video_.loading = true;
    video_.loadLeft = LOAD_SECONDS;
}

void DesktopMobileAds::LoadInterstitial(const std::string& /*unitId*/, const AdRequest& /*request*/,
                                        AdEvents events) {
    interstitial_ = Slot{};
    interstitial_.events = std::move(events);
    interstitial_.loading = true;
    interstitial_.loadLeft = LOAD_SECONDS;
}

void DesktopMobileAds::ShowVideo() { Show(video_, true); }
void DesktopMobileAds::ShowInterstitial() { Show(interstitial_, false); }

GameObject* DesktopMobileAds::screen() const { return screen_.get(); }

void DesktopMobileAds::Show(Slot& slot, bool video) {
    // Without a loaded ad, or with another one on screen, the call does nothing and no event is
    // reported.
    if (!slot.loaded || showing_ != nullptr) return;
    // The ad stays loaded while it plays: on a phone the game stands still behind it, here it
    // runs on, and the ad jar must not take itself away before it hears how the video ended.
    showing_ = &slot;
    showingVideo_ = video;
    showLeft_ = video ? VIDEO_SECONDS : INTERSTITIAL_SECONDS;
    BuildScreen(video);
    if (slot.events.opening) slot.events.opening();
    if (video && slot.events.started) slot.events.started();
}

void DesktopMobileAds::Tick(float unscaledDt) {
    for (Slot* slot : {&video_, &interstitial_}) {
        if (!slot->loading) continue;
        slot->loadLeft -= unscaledDt;
        if (slot->loadLeft > 0) continue;
        // The flags change before the event, so a handler that shows the ad at once finds it
        // loaded. The rest of this Tick then already counts against that ad's showing time.
        slot->loading = false;
        slot->loaded = true;
        if (slot->events.loaded) slot->events.loaded();
    }
    if (showing_ == nullptr) return;
    showLeft_ -= unscaledDt;
    // Rounding up shows 5 while 4.2 seconds are left, so 0 appears only when the time is over; the
    // max keeps a long frame from showing a negative number.
    if (countdown_ != nullptr)
        countdown_->SetText(std::to_string(static_cast<int>(std::ceil(std::max(showLeft_, 0.0f)))));
    if (showLeft_ <= 0) End(true);
}

void DesktopMobileAds::CloseEarly() {
    // The button's destruction is deferred, so a click may still come after the ad has ended, and
    // End needs a showing ad.
    if (showing_ != nullptr) End(false);
}

void DesktopMobileAds::End(bool watched) {
    Slot& slot = *showing_;
    const bool video = showingVideo_;
    // All state is cleared before the handlers run, so a closed handler can already ask for the
    // next video. The reward is reported before the close, so by then it is known whether the
    // video was earned.
    showing_ = nullptr;
    slot.loaded = false;
    if (screen_ != nullptr) Destroy(screen_.get());
    screen_ = nullptr;
    if (video && watched && slot.events.rewarded) slot.events.rewarded();
    if (slot.events.closed) slot.events.closed();
}

void DesktopMobileAds::BuildScreen(bool video) {
    GameObject* root = GameObject::Create(SCREEN_NAME);
    DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(SCREEN_ORDER);
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(REFERENCE);
    scaler->SetMatchWidthOrHeight(0.5f);
    RectTransform::Require(root);
    root->AddComponent<GraphicRaycaster>();
    // The backdrop takes every touch, so nothing of the game beneath reacts.
    RectTransform* back = Rect("Backdrop", root->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Anchors on opposite corners with a size of zero stretch the backdrop over the whole canvas.
    back->SetAnchorMin({0, 0});
    back->SetAnchorMax({1, 1});
    auto* backdrop = back->gameObject()->AddComponent<Image>();
    backdrop->SetColor(BACKDROP);
    backdrop->SetRaycastTarget(true);
    Label("Title", root->transform(), {0, 120}, 40, video ? "Rewarded video" : "Advertisement");
    Label("Hint", root->transform(), {0, 40}, 22,
          video ? "Watch to the end for your reward" : "The game goes on in a moment");
    // Empty until the next Tick writes the seconds.
    countdown_ = Label("Countdown", root->transform(), {0, -80}, 60, "");
    RectTransform* close = Rect(CLOSE_BUTTON_NAME, root->transform(), {1, 1}, {-50, -50}, {70, 70});
    auto* closeImage = close->gameObject()->AddComponent<Image>();
    closeImage->SetColor(CLOSE);
    auto* button = close->gameObject()->AddComponent<Button>();
    button->onClick.AddListener([this] { CloseEarly(); });
    Label("X", close->transform(), {0, 0}, 36, "X");
    screen_ = root;
}

} // namespace platform
