/*
 * Pays out a prize jar: a tap leads through Open to OpenVase, which plays the opening and starts
 * one AddCurrency routine for coins and then one for gems. AddCurrency pays the wallet, plays
 * sound and effect, has SpawnIndicators show the amount and then saves. The payouts run beside
 * OpenVase, not inside it, so the delays there set their spacing. VaseOpened is announced at the
 * end, after the last of those delays.
 */
#include "economy/HeightVase.h"

#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "economy/CoinGiver.h"
#include "economy/CurrencyLabel.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"
#include "ui/TutorialHandManager.h"
#include "ui/UIWidgetMaker.h"

namespace {
constexpr float LABEL_GROW_TIME = 0.6f;
// Half the growth time, so the label has risen fully while it is still growing.
constexpr float LABEL_RISE_TIME = 0.3f;
// In world units: it is added to the origin before the conversion to the canvas.
constexpr float LABEL_RISE = 1.5f;
} // namespace

void HeightVase::Awake() {
    Vase::Awake();
    if (TutorialHandManager* hints = TutorialHandManager::Instance())
        hints->EnableTapHeightRewardJar();
    OnClick = [this] { Open(); };
}

void HeightVase::Open() {
    if (TutorialHandManager* hints = TutorialHandManager::Instance())
        hints->DisableTapHeightRewardJar();
    openCoroutine = StartRoutine(OpenVase());
}

engine::Routine HeightVase::OpenVase() {
    // One opening only.
    OnClick = [] {};
    engine::Audio::PostEvent(PRIZE_VASE_OPEN_SFX, gameObject());
    ++openings;
    if (animator != nullptr) {
        animator->SetTrigger(openHash);
        animator->SetTrigger(stayOpenHash);
    }
    co_await engine::WaitForSeconds(preSpitDelay);
    if (coinsReward > 0) StartRoutine(AddCurrency("coins", coinsReward));
    // Passes even when there are no coins; the second wait, after the gems, is skipped when there
    // are none.
    co_await engine::WaitForSeconds(postOpenDelay);
    if (gemsReward > 0) {
        StartRoutine(AddCurrency("gems", gemsReward));
        co_await engine::WaitForSeconds(postOpenDelay);
    }
    engine::Trace::Emit("JarOpened", {{"jar", JarName()}, {"price", 0}, {"currency", "coins"}});
    GameEventDispatcher::VaseOpened(this);
}

// Takes the string by value, as the coroutine outlives the temporary built from the caller's
// literal. Anything but "coins" is treated as gems.
engine::Routine HeightVase::AddCurrency(std::string currency, int32_t quantity) {
    if (animator != nullptr) animator->SetTrigger(spitHash);
    co_await engine::WaitForSeconds(puffAnimationDelay);
    CoinGiver* wallet = CoinGiver::Instance();
    const bool coins = currency == "coins";
    // Without a wallet nothing is credited, though the sound, effect and label still follow.
    if (wallet != nullptr) {
        if (coins)
            wallet->GiveCoins(quantity);
        else
            wallet->GiveGems(quantity, true);
    }
    engine::Audio::PostEvent(coins ? PRIZE_VASE_COINS_SFX : PRIZE_VASE_GEMS_SFX, gameObject());
    if (const engine::Template* pop = coins ? coinsPopEffect : gemsPopEffect; pop != nullptr) {
        const engine::Vector3 at =
            rewardOrigin != nullptr ? rewardOrigin->position() : transform()->position();
        Pool::Instantiate(*pop, at, engine::Quaternion::identity());
    }
    SpawnIndicators(currency, quantity);
    // Comes after the wallet has been credited, so that this payout is part of what is saved.
    if (wallet != nullptr) wallet->SaveCurrencyToStore();
}

void HeightVase::SpawnIndicators(const std::string& currency, int32_t quantity) {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) return;
    engine::GameObject* label = maker->MakeCurrencyLabel(rewardOrigin.get());
    if (label == nullptr) return;
    if (auto* currencyLabel = label->GetComponent<CurrencyLabel>())
        currencyLabel->SetUp(currency, quantity);
    auto* grow = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    grow->Init(label->transform(), labelScale, InterpolationFunctions::Linear, LABEL_GROW_TIME, 0);
    // With no origin there is no path to rise along, so the label only grows.
    if (rewardOrigin == nullptr) return;
    const engine::Vector3 from =
        Utils::WorldToCanvas(rewardOrigin->position(), maker->canvas.get());
    const engine::Vector3 to = Utils::WorldToCanvas(
        rewardOrigin->position() + engine::Vector3{0, LABEL_RISE, 0}, maker->canvas.get());
    auto* rise = InterpolationController::CreateInterpolation<PositionInterpolation>();
    rise->Init(label->transform(), from, to, InterpolationFunctions::EaseOutQuad, LABEL_RISE_TIME,
               0, false);
}
