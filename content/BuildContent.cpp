/*
 * Assembles the objects the build phase runs on and wires their components together through plain
 * fields. BuildBuildPhase is the entry: it fills one BuildReferences, hands the pickups its
 * context, then registers the notice and the screen, puts the time bar on the HUD and creates the
 * time manager. The functions that take a root are template builders: they fill the object they
 * are given and keep nothing themselves. UIWidgetMaker, GeneralUI and CoinGiver are looked up
 * while building, and the step that needs an absent one is skipped, so they have to exist before
 * the call.
 */
#include "content/BuildContent.h"

#include <string>

#include "content/Palette.h"
#include "content/PickupContent.h"
#include "content/ReturnPointContent.h"
#include "content/SceneParts.h"
#include "content/WorldContent.h"
#include "core/AutoDestroy.h"
#include "core/BuildReferences.h"
#include "core/BuildTimeBar.h"
#include "core/BuildTimeManager.h"
#include "core/BuildUIPanel.h"
#include "core/BuildingNotification.h"
#include "core/Tower.h"
#include "economy/CoinGiver.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "services/I18NSupport.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"
#include "ui/Hider.h"
#include "ui/UIWidgetMaker.h"

using namespace engine;

namespace {

using scene_parts::Node;
using scene_parts::Place;
using scene_parts::Stretch;

constexpr Color CREAM = palette::BUILD_TEXT;
constexpr Color INK = palette::BUILD_INK;
constexpr Color SHADE = palette::BUILD_SHADE;

// The shake of one floor: a small, quick jolt, mostly upwards.
constexpr Vector3 SHAKE_AMP{0.03f, 0.06f, 0};
constexpr Vector3 SHAKE_FREQ{23, 31, 17};
constexpr Vector3 SHAKE_DECAY{9, 9, 9};

// Texts are looked up by key; a table that lacks one shows the key.
MarrowgateUtils::II18NSupport* Texts() {
    // Can be null, so each caller tests it and otherwise shows the key itself.
    return MarrowgateUtils::Services::GetInstance().GetI18NSupport();
}

// A plain coloured shape under the parent, without position or size: the caller has to Place or
// Stretch it. It ignores raycasts, so it never takes a touch from what lies beneath.
Image* Box(const Component* parent, const char* name, Color color, SpriteShape shape,
           float corner) {
    auto* image = Node(name, parent)->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = shape;
    sprite.cornerRadius = corner;
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// Centred text that, like Box, lets touches through and leaves its layout to the caller.
Text* Label(const Component* parent, const char* name, const std::string& text, int size,
            Color color) {
    auto* label = Node(name, parent)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    return label;
}

// A puff of dust that goes back to the pool after a moment.
const Template& DustTemplate(const char* name, Vector2 size) {
    // The size is captured by value, so the builder does not depend on this function's parameter
    // still existing when it runs.
    return Template::Register(name, [size](GameObject& root) {
        auto* sprite = root.AddComponent<SpriteRenderer>();
        sprite->SetShape(SpriteShape::Ellipse);
        sprite->SetSize(size);
        sprite->SetColor(palette::BUILD_DUST);
        sprite->SetSortingOrder(50);
        // Gone before the next automatic floor lands.
        root.AddComponent<AutoDestroy>()->time = 0.3f;
    });
}

// The notice of the progression bar's return point: it rises a little and goes.
void BuildReturnPointNotice(GameObject& root) {
    // The key stands in as the text when there is no localisation service.
    std::string text = "BUILD_RETURN_POINT";
    if (auto* i18n = Texts()) text = i18n->GetString("BUILD_RETURN_POINT");
    Place(RectTransform::Require(&root), {0.5f, 0.5f}, {0, 0}, {360, 56});
    Image* back = Box(root.transform(), "Back", SHADE, SpriteShape::RoundedRectangle, 16);
    Stretch(back->rectTransform());
    Stretch(Label(root.transform(), "Text", text, 28, CREAM)->rectTransform());
    auto* glide = root.AddComponent<GenieBuildingNotification>();
    glide->from = {0, -30, 0};
    glide->to = {0, 30, 0};
    AddReturnNoticeAvatar(root);
}

// Fills the screen's root. The notice is only passed on to the panel as a template pointer; no
// notice is made here.
void BuildBuildingScreen(GameObject& root, const Template* notice) {
    std::string text = "BUILD_TIP";
    if (auto* i18n = Texts()) text = i18n->GetString("BUILD_TIP");
    Stretch(RectTransform::Require(&root));
    auto* panel = root.AddComponent<BuildUIPanel>();
    panel->gameObject()->AddComponent<MarrowgateUtils::GameDesignParamOverride>("BuildUIPanel");

    Image* tip = Box(root.transform(), "Tip", SHADE, SpriteShape::RoundedRectangle, 18);
    Place(tip->rectTransform(), {0.5f, 0}, {0, 200}, {420, 64});
    Stretch(Label(tip->transform(), "Text", text, 30, CREAM)->rectTransform());
    // The tip starts hidden, and the panel holds the object itself so that it can switch it on
    // later.
    tip->gameObject()->SetActive(false);
    panel->tip = tip->gameObject();

    RectTransform* notifications = Node("Notifications", root.transform());
    Place(notifications, {0.5f, 0.5f}, {0, 120}, {400, 200});
    panel->notificationsParent = notifications->transform();
    panel->returnPointNotifTemplate = notice;
}

// The bar slides up into the lower half, clear of the crew on the tower's top; its spot holds it
// where it shows.
void BuildTimeBarOnHud(const Component* hud) {
    // Two nested objects, because the bar moves and the spot does not: the spot is fixed 300 above
    // the bottom edge, and the bar fills it and slides relative to it.
    RectTransform* spot = Place(Node("BuildTimeBarSpot", hud), {0.5f, 0}, {0, 300}, {300, 34});
    RectTransform* barRect = Stretch(Node("BuildTimeBar", spot));
    auto* hider = barRect->gameObject()->AddComponent<Hider>();
    // Out below the screen's bottom edge, quickly, so it is in place when the timer starts.
    hider->hidePosition = {0, -360, 0};
    // With the spot at 300, a shift of -360 puts the bar's middle at -60. The bar is 34 high, so
    // its top ends at -43, fully below the screen's edge. Raising the spot means lowering the hide
    // position by as much.
    hider->movingDuration = 0.4f;
    auto* bar = barRect->gameObject()->AddComponent<BuildTimeBar>();
    bar->hider = hider;

    Image* track = Box(barRect, "Track", SHADE, SpriteShape::RoundedRectangle, 12);
    // Shifted right to make room for the chrono. In the 300 wide bar the track runs from 150 + 16
    // - 130 = 36 to 296, while the chrono, centred on the left edge, reaches only to 15.
    Place(track->rectTransform(), {0.5f, 0.5f}, {16, 0}, {260, 26});

    // Makes one fill layer over the whole track. It returns the slider and hands the fill's image
    // back through the last parameter, since the bar keeps both.
    auto makeSlider = [&](const char* name, Color color, Ref<Image>& fill) {
        RectTransform* sliderRect = Stretch(Node(name, track->transform()));
        auto* slider = sliderRect->gameObject()->AddComponent<Slider>();
        Image* fillImage = Box(sliderRect, "Fill", color, SpriteShape::RoundedRectangle, 12);
        Stretch(fillImage->rectTransform());
        // Filled horizontally, the image can be cut off at a fraction of its width instead of
        // being squeezed, which would distort its rounded ends.
        fillImage->SetType(Image::Type::Filled);
        fillImage->SetFillMethod(Image::FillMethod::Horizontal);
        slider->SetFillRect(fillImage->rectTransform());
        // The sliders only display a value; the player cannot drag them.
        slider->SetInteractable(false);
        fill = fillImage;
        return slider;
    };
    // Created before the main slider, so it comes earlier among the track's children and lies
    // behind it. Both cover the same area, so swapping the two calls would change which one is
    // seen.
    bar->backgroundSlider =
        makeSlider("Background", palette::BUILD_BAR_BEHIND, bar->fillBackgroundImage);
    bar->slider = makeSlider("Slider", palette::BUILD_BAR, bar->fillImage);
    bar->fillColor = palette::BUILD_BAR;
    // The last colour equals fillColor, so the list ends on the bar's normal look.
    bar->drainingColors = {palette::BUILD_BAR_FLASH_1, palette::BUILD_BAR_FLASH_2,
                           palette::BUILD_BAR};

    Image* chrono = Box(barRect, "Chrono", CREAM, SpriteShape::Ellipse, 0);
    Place(chrono->rectTransform(), {0, 0.5f}, {0, 0}, {30, 30});
    Image* hand = Box(chrono->transform(), "Hand", INK, SpriteShape::Rectangle, 0);
    // The hand is 11 long with its middle 5 above the centre, so it spans -0.5 to 10.5: it starts
    // at the dial's centre and stays inside the radius of 15.
    Place(hand->rectTransform(), {0.5f, 0.5f}, {0, 5}, {3, 11});
    // Hidden at first; the bar gets the image to show it with.
    chrono->gameObject()->SetActive(false);
    bar->chrono = chrono;

    // Added after both sliders so the figures lie over the fills. Empty until the bar writes to
    // it.
    bar->text = Label(track->transform(), "Seconds", "", 18, INK);
    Stretch(bar->text->rectTransform());

    // The coins of converted time leave the bar and go round a point above it on their way to
    // the coins counter; the genie's reward label takes that point's place while it shows.
    bar->coinsPivot = Place(Node("CoinsPivot", spot), {0.5f, 0.5f}, {0, 220}, {0, 0})->transform();
    // The origin is the bar itself and moves with it, whereas the pivot hangs under the spot and
    // stays put while the bar slides. Without a wallet the bar is still built, just not linked.
    if (CoinGiver* wallet = CoinGiver::Instance()) wallet->coinsUiTimeOrigin = barRect->transform();
}

} // namespace

// The world's tower and its towerTop are used without a check, so both must be set before this is
// called.
void BuildBuildPhase(Transform* references, const TowerWorld& world) {
    GameObject* holder = GameObject::Create("Build");
    holder->transform()->SetParent(references, false);
    auto* refs = holder->AddComponent<BuildReferences>();
    holder->AddComponent<MarrowgateUtils::GameDesignParamOverride>("BuildReferences");

    // The build effects come out at the tower's top, where the floors land.
    GameObject* context = GameObject::Create("BuildContext");
    // Parented without keeping its world position, so the new object sits exactly on the tower top
    // and follows it.
    context->transform()->SetParent(world.tower->towerTop.get(), false);
    refs->context = context->transform();
    refs->cameraReference = world.topView;
    refs->cameraZoom = 0;
    refs->cameraShakeAmp = SHAKE_AMP;
    refs->cameraShakeFreq = SHAKE_FREQ;
    refs->cameraShakeDecay = SHAKE_DECAY;
    refs->avatarBuildFx = &DustTemplate("AvatarBuildFx", {0.35f, 0.2f});
    refs->towerBuildFx = &DustTemplate("TowerBuildFx", {1.6f, 0.35f});
    // Comes after the context is stored in refs, because the pickups are given that same
    // transform.
    BuildPickups(world.tower->towerTop.get(), refs->context.get());

    // Registered before the screen, whose builder captures this pointer by value and passes it to
    // the panel.
    const Template* notice = &Template::Register("ReturnPointNotice", BuildReturnPointNotice);
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
        maker->buildingScreen = {
            &Template::Register("BuildingScreen",
                                [notice](GameObject& root) { BuildBuildingScreen(root, notice); }),
            UIWidgetMaker::Order::PreScreenCanvas};
    }
    // The bar needs a HUD to hang under; without one the phase has no time bar, but the manager
    // below is created all the same.
    if (GeneralUI* hud = GeneralUI::Instance()) BuildTimeBarOnHud(hud);

    // Given no parent, unlike the holder, so it does not go away with the references.
    GameObject* timeGo = GameObject::Create("BuildTimeManager");
    timeGo->AddComponent<BuildTimeManager>();
    timeGo->AddComponent<MarrowgateUtils::GameDesignParamOverride>("BuildTimeManager");
}
