/*
 * Plays back a queue of rewards one tap at a time; coins and gems are only displayed here, while
 * an avatar is also unlocked as it appears. Spawn creates the jar and Setup gives it the queue, a
 * click starts Open, and from then on an over-button sends taps to OnTapAfterOpen, which starts
 * RevealNext while rewards remain and Close when none do. The blockTap flag keeps these routines
 * from overlapping: a tap sets it and the routine clears it when the next tap may come. Close
 * waits for the storage jar to take the clouds, then Finish undoes the screen and shelf changes
 * and destroys the jar.
 */
#include "economy/RewardRevealVase.h"

#include <memory>

#include "avatars/AvatarRewardStatsUI.h"
#include "avatars/AvatarSettings.h"
#include "avatars/RewardAvatarCloud.h"
#include "core/ContinueReferences.h"
#include "core/GameManager.h"
#include "core/GameOverReferences.h"
#include "core/Pool.h"
#include "core/SmoothFollow.h"
#include "core/Utils.h"
#include "economy/CoinGiver.h"
#include "economy/CurrencyLabel.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "economy/GenieReferences.h"
#include "economy/GenieState.h"
#include "economy/StorageVase.h"
#include "economy/UnlockManager.h"
#include "economy/VaseOpenedState.h"
#include "economy/Vases.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "services/Log.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"
#include "ui/OverlayScreen.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialHandManager.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Log;

// Trigger names are hashed once here, so the animator calls need no string lookup.
const int RewardRevealVase::spitHash = engine::Animator::StringToHash("Spit");
const int RewardRevealVase::stayOpenHash = engine::Animator::StringToHash("StayOpen");
const int RewardRevealVase::openHash = engine::Animator::StringToHash("Open");
const int RewardRevealVase::closeHash = engine::Animator::StringToHash("Close");

namespace {
// Times are in seconds. LABEL_RISE is a distance in world space, added to the label's origin
// before the conversion to canvas coordinates.
constexpr float LABEL_GROW_TIME = 0.3f;
constexpr float LABEL_RISE_TIME = 0.3f;
constexpr float LABEL_RISE = 2.5f;
constexpr float AVATAR_FRONT_TIME = 1.0f;
constexpr float STORAGE_DELAY = 0.2f;

// The fallback must not be null: it is used without a check when the reference is unset or its
// object is gone.
engine::Vector3 PositionOf(const engine::Ref<engine::Transform>& t,
                           const engine::Transform* fallback) {
    return t != nullptr ? t->position() : fallback->position();
}

// Setup switches the shelf prices off and Finish switches them back on; without a current genie or
// a shelf there is nothing to switch.
void SetShelfPrices(bool active) {
    Genie* genie = Genie::currentGenie.get();
    if (genie != nullptr && genie->vases != nullptr) genie->vases->SetPricesActive(active);
}

void Hint(bool armed) {
    TutorialHandManager* hints = TutorialHandManager::Instance();
    if (hints == nullptr) return;
    if (armed)
        hints->EnableTapToGetReward();
    else
        hints->DisableTapToGetReward();
}
} // namespace

// Returns null for an empty queue, a missing template or a template without this component, so
// callers must check the result. The jar takes ownership of the rewards.
RewardRevealVase* RewardRevealVase::Spawn(const engine::Template* prefab,
                                          RewardVase::RewardQueue rewards) {
    // Nothing to reveal: no jar, no screen, no lock.
    if (rewards.empty()) return nullptr;
    if (prefab == nullptr) {
        Log::e("RewardRevealVase: no jar template; the rewards are granted unseen");
        return nullptr;
    }
    GameManager* manager = GameManager::Instance();
    engine::Vector3 at{};
    // Without a reward slot the jar appears at the world origin.
    if (manager != nullptr && manager->gameOverReferences != nullptr &&
        manager->gameOverReferences->rewardAppearSlot != nullptr)
        at = manager->gameOverReferences->rewardAppearSlot->position();
    engine::GameObject* made = prefab->Instantiate(at, engine::Quaternion::identity());
    auto* jar = made != nullptr ? made->GetComponent<RewardRevealVase>() : nullptr;
    if (jar == nullptr) {
        Log::e("RewardRevealVase: the jar template has no RewardRevealVase");
        // The object was already created, so it is destroyed rather than left in the scene without
        // a controller.
        if (made != nullptr) engine::Destroy(made);
        return nullptr;
    }
    jar->Setup(std::move(rewards));
    return jar;
}

void RewardRevealVase::Start() {
    avatarColors = {basicColor, commonColor, rareColor, epicColor, legendaryColor};
}

// Must run before the first click, since ClickOpen ignores a jar with an empty queue. An empty
// queue here destroys the jar before any screen is pushed or price hidden, so there is nothing to
// undo.
void RewardRevealVase::Setup(RewardVase::RewardQueue rewards) {
    rewardsToShow = std::move(rewards);
    // Filled here as well as in Start, so the colours are ready whether or not Start has run. The
    // order is the rarity index: 0 is basic and 4 is legendary.
    avatarColors = {basicColor, commonColor, rareColor, epicColor, legendaryColor};
    if (rewardsToShow.empty()) {
        engine::Destroy(gameObject());
        return;
    }
    if (rewardSlotsPrefab != nullptr) {
        engine::GameObject* slots = rewardSlotsPrefab->Instantiate(transform());
        rewardSlotsParent = slots->transform();
        for (int i = 0; i < slots->transform()->childCount(); ++i)
            rewardSlots.emplace_back(slots->transform()->GetChild(i));
        // Shuffling once gives the avatars varied places, while walking the shuffled list by index
        // still keeps neighbouring entries on different slots.
        Utils::KnuthShuffle(rewardSlots);
    }
    SetShelfPrices(false);
    // The flag records that this jar really pushed a screen, so that Finish does not pop one
    // belonging to something else.
    if (highlightScreen != nullptr && ScreenCanvas::AddScreen(highlightScreen) != nullptr)
        screenPushed_ = true;
    if (OverlayScreen* overlay = OverlayScreen::Instance()) overlay->Add(gameObject());
}

void RewardRevealVase::OnPointerClick(engine::PointerEventData& /*data*/) { ClickOpen(); }

// Opens at most once: opened_ is set before the routine starts and is not cleared again, so a
// second click during the animation does nothing.
void RewardRevealVase::ClickOpen() {
    if (opened_ || rewardsToShow.empty()) return;
    opened_ = true;
    StartRoutine(Open());
}

// Locks the screen and puts a button over everything to receive the following taps. Taps are
// ignored for bringToFrontDelay, one second, while the jar opens. No reward is shown yet; the
// first one needs another tap.
engine::Routine RewardRevealVase::Open() {
    blockTap = true;
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
        maker->LockScreen(true);
        // The button holds a reference and not a bare pointer, so a tap that arrives after the jar
        // is destroyed finds null and does nothing.
        openButton = maker->MakeOverButton([self = engine::Ref<RewardRevealVase>(this)] {
            if (self != nullptr) self->OnTapAfterOpen();
        });
    }
    // As with the reward jar: what the genie was saying is over, and its bubble would lie
    // across the clouds and labels the jar hands out.
    if (GenieDialogMng* dialogs = GenieDialogMng::Instance()) dialogs->ClearDialog();
    if (animator != nullptr) {
        animator->SetTrigger(openHash);
        animator->SetTrigger(stayOpenHash);
    }
    engine::Audio::PostEvent(REWARD_OPEN_SFX, gameObject());
    engine::Trace::Emit("RevealJarOpened", {{"rewards", rewardsToShow.size()}});
    co_await engine::WaitForSeconds(bringToFrontDelay);
    blockTap = false;
    Hint(true);
}

// Clears away the reward on display before starting the next step. The block set here stays on
// until RevealNext lifts it; Close does not lift it, so no tap gets through while the jar is
// closing.
void RewardRevealVase::OnTapAfterOpen() {
    if (blockTap || finished_) return;
    blockTap = true;
    Hint(false);
    // The slots move from the jar to the genie, so that clouds heading for them keep their targets
    // when the jar is destroyed.
    if (rewardSlotsParent != nullptr && Genie::currentGenie != nullptr)
        rewardSlotsParent->SetParent(Genie::currentGenie->transform(), true);
    if (currencyLabel_ != nullptr) engine::Destroy(currencyLabel_.get());
    currencyLabel_.Reset();
    // The cloud waited at the front with its follow switched off. Enabling it lets the cloud leave
    // for its slot, and its sparks and stats panel go away.
    if (cloud != nullptr) {
        if (cloud->smoothFollow != nullptr) cloud->smoothFollow->SetEnabled(true);
        if (cloud->sparks != nullptr) cloud->sparks->gameObject()->SetActive(false);
        if (rewardAvatarUI != nullptr) rewardAvatarUI->Exit();
        rewardAvatarUI.Reset();
    }
    if (!rewardsToShow.empty())
        StartRoutine(RevealNext());
    else
        StartRoutine(Close());
}

engine::Routine RewardRevealVase::RevealNext() {
    if (animator != nullptr) animator->SetTrigger(spitHash);
    co_await engine::WaitForSeconds(puffAnimationDelay);
    if (!rewardsToShow.empty()) {
        // Ownership moves into the routine before the pop, so the reward stays alive across the
        // waits below and is freed when the routine ends.
        std::unique_ptr<RewardVase::Reward> next = std::move(rewardsToShow.front());
        rewardsToShow.pop_front();
        if (auto* coins = dynamic_cast<RewardVase::CoinsReward*>(next.get())) {
            SpawnIndicators(CoinGiver::COIN_TYPE, coins->amount);
            engine::Audio::PostEvent(REWARD_COINS_SFX, gameObject());
            co_await engine::WaitForSeconds(puffAnimationCurrencyDelay);
        } else if (auto* gems = dynamic_cast<RewardVase::GemsReward*>(next.get())) {
            SpawnIndicators(CoinGiver::GEMS_TYPE, gems->amount);
            engine::Audio::PostEvent(REWARD_BLUECOINS_SFX, gameObject());
            co_await engine::WaitForSeconds(puffAnimationCurrencyDelay);
        } else if (auto* avatar = dynamic_cast<RewardVase::AvatarReward*>(next.get())) {
            SpawnRewardAvCloud(avatar->avatar, avatar->accumulated);
            engine::Audio::PostEvent(REWARD_AVATAR_SFX, gameObject());
        }
    }
    // Reached for an empty queue and for an unknown kind of reward too; otherwise the jar would
    // stop responding to taps.
    blockTap = false;
    Hint(true);
}

// Shows an amount that the wallet is not asked to add here. The effect and the label are
// independent: a missing effect template does not stop the label, and a missing widget maker
// leaves just the effect and the trace.
void RewardRevealVase::SpawnIndicators(const std::string& currencyType, int32_t quantity) {
    const engine::Vector3 origin = PositionOf(rewardOrigin, transform());
    const bool coins = currencyType == CoinGiver::COIN_TYPE;
    if (const engine::Template* pop = coins ? coinsPopEffect : gemsPopEffect; pop != nullptr) {
        engine::GameObject* effect =
            Pool::Instantiate(*pop, origin, engine::Quaternion::identity());
        if (OverlayScreen* overlay = OverlayScreen::Instance(); overlay && effect)
            overlay->Add(effect);
    }
    engine::Trace::Emit("RewardRevealed", {{"kind", currencyType}, {"amount", quantity}});
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) return;
    engine::GameObject* label = maker->MakeCurrencyLabel(rewardOrigin.get());
    if (label == nullptr) return;
    // Remembered so that the next tap, or the destruction of the jar, can remove the label.
    currencyLabel_ = label;
    if (auto* currencyLabel = label->GetComponent<CurrencyLabel>())
        currencyLabel->SetUp(currencyType, quantity);
    // Starting from zero makes the label grow out of the jar's mouth while it rises.
    label->transform()->SetLocalScale(engine::Vector3::zero());
    auto* grow = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    grow->Init(label->transform(), engine::Vector3::one(), InterpolationFunctions::Linear,
               LABEL_GROW_TIME, 0);
    // Both ends are converted from world to canvas space, because the label moves on the canvas.
    // The rise is added before the conversion, so its length on screen follows the camera.
    const engine::Vector3 from = Utils::WorldToCanvas(origin, maker->canvas.get());
    const engine::Vector3 to =
        Utils::WorldToCanvas(origin + engine::Vector3{0, LABEL_RISE, 0}, maker->canvas.get());
    auto* rise = InterpolationController::CreateInterpolation<PositionInterpolation>();
    rise->Init(label->transform(), from, to, InterpolationFunctions::EaseOutQuad, LABEL_RISE_TIME,
               0, false);
}

// Unlocks the avatar and brings its cloud to the front. The cloud stays there until the next tap
// releases it to its slot.
void RewardRevealVase::SpawnRewardAvCloud(const engine::Template* avatar,
                                          int32_t accumulatedAvatars) {
    if (avatar == nullptr) return;
    AvatarSettings* settings = AvatarSettings::GetSettings(avatar);
    const engine::Color color =
        settings != nullptr ? GetRarityColor(settings->rarity) : engine::Color::white();
    // Comes before the check for a cloud template, so the avatar is unlocked even when there is
    // nothing to show it with.
    UnlockManager::UnlockAvatar(avatar);
    engine::Trace::Emit("RewardRevealed",
                        {{"kind", "avatar"},
                         {"amount", 1},
                         {"avatar", settings != nullptr ? settings->avatarName : std::string()}});
    if (cloudPrefab == nullptr) return;
    const engine::Vector3 origin = PositionOf(rewardOrigin, transform());
    engine::GameObject* go = cloudPrefab->Instantiate();
    go->transform()->SetPosition(origin);
    cloud = go->GetComponent<RewardAvatarCloud>();
    if (cloud != nullptr) {
        cloud->rewardedCloud = true;
        cloud->avatarTemplate = avatar;
        engine::Transform* slot = nullptr;
        // The index wraps around: with 3 slots, entries 0, 1 and 2 take different slots and entry
        // 3 shares the first one again.
        if (!rewardSlots.empty())
            slot = rewardSlots[static_cast<size_t>(accumulatedAvatars) % rewardSlots.size()].get();
        engine::Transform* parent =
            Genie::currentGenie != nullptr ? Genie::currentGenie->transform()->parent() : nullptr;
        cloud->Generate(slot, rareColor, parent);
        // The follow stays off while the interpolation below moves the cloud to the front, as both
        // would set its position.
        if (cloud->smoothFollow != nullptr) cloud->smoothFollow->SetEnabled(false);
        if (cloud->sparks != nullptr) cloud->sparks->SetColor(color);
    }
    // Added even when the object has no RewardAvatarCloud, so that Close still clears it away.
    clouds.emplace_back(go);
    if (OverlayScreen* overlay = OverlayScreen::Instance()) overlay->Add(go);
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance(); maker && settings && cloud)
        rewardAvatarUI = maker->MakeRewardAvatarUI(settings, cloud.get(), color);
    const engine::Vector3 front = PositionOf(avatarFrontPosition, transform());
    auto* move = InterpolationController::CreateInterpolation<PositionInterpolation>();
    move->Init(go->transform(), front, InterpolationFunctions::EaseOutExpo, AVATAR_FRONT_TIME, 0,
               false);
}

engine::Color RewardRevealVase::GetRarityColor(Avatar::AvatarRarity rarity) const {
    return GetRarityColor(static_cast<int32_t>(rarity));
}

// An index outside the five colours, such as -1 or 5, gives white instead of reading past the
// array.
engine::Color RewardRevealVase::GetRarityColor(int32_t rarity) const {
    if (rarity < 0 || rarity >= static_cast<int32_t>(avatarColors.size()))
        return engine::Color::white();
    return avatarColors[static_cast<size_t>(rarity)];
}

// Removes the button, has the storage jar collect the clouds and waits for it before finishing.
// The jar must live until then, since this routine runs on it.
engine::Routine RewardRevealVase::Close() {
    finished_ = true;
    if (animator != nullptr) animator->SetTrigger(closeHash);
    if (openButton != nullptr) Pool::Destroy(openButton.get());
    openButton.Reset();
    co_await engine::WaitForSeconds(STORAGE_DELAY);

    GameManager* manager = GameManager::Instance();
    const GenieReferences* genieRefs =
        manager != nullptr ? manager->genieReferences.get() : nullptr;
    StorageVase* storage = nullptr;
    if (genieRefs != nullptr && genieRefs->storageVasePrefab != nullptr) {
        engine::GameObject* go = genieRefs->storageVasePrefab->Instantiate();
        storage = go->GetComponent<StorageVase>();
        GameState* state = manager->gameState.get();
        // The storage jar stands at the genie's place during a genie visit and at the continue
        // screen's place otherwise. With no place set, it stays where its template puts it.
        const bool genieVisit = dynamic_cast<VaseOpenedState*>(state) != nullptr ||
                                dynamic_cast<GenieState*>(state) != nullptr;
        engine::Transform* place = genieVisit ? genieRefs->storageVaseReference.get() : nullptr;
        if (!genieVisit && manager->continueReferences != nullptr)
            place = manager->continueReferences->storageVaseReference.get();
        if (place != nullptr) go->transform()->SetPosition(place->position());
        if (OverlayScreen* overlay = OverlayScreen::Instance()) overlay->Add(go);
    }
    std::vector<engine::GameObject*> objects;
    // Clouds destroyed in the meantime read as null and are left out.
    for (const engine::Ref<engine::GameObject>& c : clouds)
        if (c != nullptr) objects.push_back(c.get());
    if (storage != nullptr) {
        // The storage jar gives back the lock the opening took.
        auto stored = std::make_shared<bool>(false);
        // The flag is shared, so the callback can still write to it if this routine is gone by
        // then. The routine checks it once per frame.
        storage->Store(objects, [stored] { *stored = true; });
        while (!*stored) co_await engine::NextFrame{};
    } else {
        // No storage jar will release the screen lock on this path, so it is released here, after
        // the clouds are gone.
        Log::w("RewardRevealVase: no storage jar template; the clouds are removed");
        for (engine::GameObject* object : objects) engine::Destroy(object);
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
    }
    Finish();
}

// Undoes what Setup did, in the reverse role: screen popped, prices back, jar off the overlay.
// Destroying the object comes last because everything before it still uses the jar.
void RewardRevealVase::Finish() {
    if (screenPushed_) ScreenCanvas::RemoveScreen();
    screenPushed_ = false;
    SetShelfPrices(true);
    engine::Trace::Emit("RevealJarClosed");
    if (OverlayScreen* overlay = OverlayScreen::Instance()) overlay->Remove(gameObject());
    engine::Destroy(gameObject());
}

// Matters when the jar is destroyed before Close: on the normal path the last tap has already
// removed the label, and Close has returned the button.
void RewardRevealVase::OnDestroy() {
    if (currencyLabel_ != nullptr) engine::Destroy(currencyLabel_.get());
    if (openButton != nullptr) Pool::Destroy(openButton.get());
}
