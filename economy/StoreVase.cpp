/*
 * Runs the gems jar by swapping its click handler: a closed jar answers a tap with Open, an open
 * one with Close. OpenVase creates the picker, raises the fog and hooks the back button, and Close
 * undoes this in turn. The stock tag is taken down on opening and put back on closing. Start
 * subscribes to avatar swaps and registers the current jar, and OnDestroy reverses both.
 */
#include "economy/StoreVase.h"

#include <string>

#include "avatars/AvatarInventory.h"
#include "avatars/AvatarSettings.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "economy/Fog.h"
#include "economy/Genie.h"
#include "economy/GenieUIPanel.h"
#include "economy/UnlockManager.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Services;

namespace {

constexpr float UNLOCK_WAIT = 3;
constexpr float UNLOCK_SHOW = 2;

// Opening and closing both find the button here, so the handler is removed from the same place it
// was added.
engine::Button* BackButton(const GenieUIPanel* panel) {
    if (panel == nullptr || panel->backButton == nullptr) return nullptr;
    return panel->backButton->GetComponent<engine::Button>();
}

} // namespace

void StoreVase::Awake() {
    Vase::Awake();
    OnClick = [this] { Open(); };
    if (fog != nullptr) fog->Setup(originTransform.get());
}

void StoreVase::Start() {
    Vase::Start();
    // The fog is wired by the template after the jar is made, so it is set up here at the
    // latest.
    if (fog != nullptr && fog->fogUnits.empty()) fog->Setup(originTransform.get());
    UpdatePrice();
    uiPanel = GenieUIPanel::CurrentPanel;
    ShowStackTag();
    GameEventDispatcher::OnAvatarSwapped.Add(this, &StoreVase::OnAvatarSwapped);
    subscribed_ = true;
    const bool unlockedShown = memento().unlockedShown;
    available = IsAvailable() && unlockedShown;
    // A jar whose unlock hasn't been shown starts in the locked pose even if IsAvailable is true,
    // so that UnlockRoutine has something to unlock.
    if (animator != nullptr) animator->SetBool(unlockedHash, available);
    if (IsAvailable() && !unlockedShown) StartRoutine(UnlockRoutine());
    currentVase_ = this;
}

// Holds the screen lock for five seconds: three before the unlock plays and two while it shows.
// The saved flag is set only as the animation is triggered, so a routine that ends during the
// first wait leaves the unlock still to be shown.
engine::Routine StoreVase::UnlockRoutine() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr) maker->LockScreen(true);
    co_await engine::WaitForSeconds(UNLOCK_WAIT);
    engine::Audio::PostEvent("sfx_ui_unlock", gameObject());
    if (animator != nullptr) {
        animator->SetTrigger(unlockHash);
        animator->SetBool(unlockedHash, true);
    }
    memento().unlockedShown = true;
    co_await engine::WaitForSeconds(UNLOCK_SHOW);
    if (maker != nullptr) maker->LockScreen(false);
}

void StoreVase::OnDestroy() {
    Vase::OnDestroy();
    HideStackTag();
    // Start sets the flag, so a jar destroyed before Start doesn't remove a handler it never
    // added.
    if (subscribed_) GameEventDispatcher::OnAvatarSwapped.Remove(this, &StoreVase::OnAvatarSwapped);
    subscribed_ = false;
    // Another jar may have registered since, and its entry must survive this one's destruction.
    if (currentVase_.get() == this) currentVase_.Reset();
}

bool StoreVase::CloudsVisibles() const {
    return Utils::IsVisible(engine::Camera::main(), gameObject());
}

void StoreVase::Open() {
    // Taps are dropped while the fog is moving, here and in Close, so that showing and hiding it
    // can't overlap.
    if (fog != nullptr && fog->InTransition()) return;
    if (!available) engine::Audio::PostEvent("sfx_ui_locked", gameObject());
    Vase::Open();
}

// Has no wait of its own; the co_return at the end is what makes it a coroutine, as the override's
// return type requires.
engine::Routine StoreVase::OpenVase() {
    openings = 1;
    HideStackTag();
    transactionInProgress = false;
    if (uiPanel != nullptr) uiPanel->SwitchButtons(true);
    if (animator != nullptr) {
        animator->SetTrigger(openHash);
        animator->SetTrigger(stayOpenHash);
    }
    ShoppingCart::interactiveCurrency = true;
    if (avatarInventoryPrefab != nullptr) {
        engine::GameObject* picker = avatarInventoryPrefab->Instantiate();
        avatarInventory = picker->GetComponent<AvatarInventory>();
        Genie* owner = genie != nullptr ? genie.get() : Genie::currentGenie.get();
        if (owner != nullptr) picker->transform()->SetParent(owner->transform(), false);
        // Replaces the configured z with the negated world z of the jar: at z 5 the picker gets a
        // local z of -5. The configured x and y are kept.
        avatarInventoryOffset.z = -transform()->position().z;
        picker->transform()->SetLocalPosition(avatarInventoryOffset);
    }
    if (avatarInventory != nullptr) avatarInventory->Deploy(originTransform.get());
    if (fog != nullptr) fog->ShowFog(true);
    UpdatePrice();
    GameEventDispatcher::VaseOpened(this);
    engine::Audio::PostEvent(OPEN_SFX, gameObject());
    OnClick = [this] { Close(); };
    if (avatarInventory != nullptr) {
        // The picker holds this callback and may outlast the jar, so it captures a ref and tests
        // it instead of capturing a bare pointer.
        engine::Ref<StoreVase> self(this);
        avatarInventory->OnBackgroundClick = [self] {
            if (self != nullptr) self->Close();
        };
    }
    // Paired with the removal in Close; without that, each opening would add the handler once
    // more.
    if (engine::Button* back = BackButton(uiPanel.get()))
        back->onClick.Add(this, &StoreVase::CloseFromButton);
    co_return;
}

void StoreVase::Close() {
    if (!IsOpen() || (fog != nullptr && fog->InTransition())) return;
    openings = 0;
    if (avatarInventory != nullptr) {
        if (fog != nullptr) fog->ShowFog(false);
        avatarInventory->Close();
        // An empty function replaces the handler, so a tap on the picker as it leaves does nothing
        // yet the callback can still be called.
        avatarInventory->OnBackgroundClick = [] {};
    }
    if (uiPanel != nullptr) uiPanel->SwitchButtons(false);
    avatarInventory.Reset();
    OnClick = [this] { Open(); };
    UpdatePrice();
    if (animator != nullptr) animator->SetTrigger(closeHash);
    if (engine::Button* back = BackButton(uiPanel.get()))
        back->onClick.Remove(this, &StoreVase::CloseFromButton);
    ShowStackTag();
    engine::Audio::PostEvent(STORE_VASE_CLOSE_SFX, gameObject());
    Vase::Close();
}

void StoreVase::Checkout(ShoppingCart::CheckoutCallback callback) {
    if (avatarInventory != nullptr) avatarInventory->CheckoutCart(std::move(callback));
}

bool StoreVase::CanCheckout() const {
    // With no picker there is no cart to object, so the answer is true.
    return avatarInventory == nullptr || avatarInventory->CanCheckout();
}

// Unlike Close, this gives the picker straight back to the pool, before the base class fades the
// jar.
void StoreVase::FadeAway() {
    if (avatarInventory != nullptr) Pool::Destroy(avatarInventory->gameObject());
    avatarInventory.Reset();
    Vase::FadeAway();
}

void StoreVase::ShowVaseTag(bool active) {
    Vase::ShowVaseTag(active);
    if (stackTag != nullptr) stackTag->SetActive(active);
}

void StoreVase::OnAvatarSwapped(Avatar* /*avatarIn*/, Avatar* /*avatarOut*/) {
    // An open jar has no tag, and ShowStackTag would create one, so swaps refresh the count only
    // while it is closed.
    if (!IsOpen()) ShowStackTag();
}

// Locked avatars are left out. With stocks of 2 unlocked, 3 initially unlocked and 4 neither, the
// total is 5.
int StoreVase::CalculateTotalStock() {
    int total = 0;
    for (AvatarSettings* settings : AvatarSettings::All())
        if (settings->unlocked() || settings->initiallyUnlocked) total += settings->stock();
    return total;
}

// Makes the tag when there is stock and none exists yet; later calls reuse it and only rewrite the
// number.
void StoreVase::ShowStackTag() {
    const int total = CalculateTotalStock();
    if (total <= 0) return;
    if (stackTag == nullptr) {
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance())
            stackTag = maker->MakeFloatingStackTag(stackTagTransf.get());
    }
    if (stackTag == nullptr) return;
    if (auto* text = stackTag->GetComponentInChildren<engine::Text>())
        text->SetText(std::to_string(total));
}

void StoreVase::HideStackTag() {
    if (stackTag != nullptr) Pool::Destroy(stackTag.get());
    // Clearing the ref makes the next ShowStackTag build a new tag instead of writing to one
    // already given to the pool.
    stackTag.Reset();
}
