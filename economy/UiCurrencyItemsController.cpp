/*
 * Turns an amount of currency into a spray of items and keeps the HUD counter in step with their
 * landings. GiveCurrency picks the number of items, splits the amount and starts one SpawnItem
 * routine per share; each routine waits, places its item and hands it the target, the share and
 * this controller. Items come back through AnimationFinished, which adds the share to the counter.
 * itemsCount holds the shares still to land, and at 0 the controller gives itself back to the
 * pool.
 */
#include "economy/UiCurrencyItemsController.h"

#include <algorithm>
#include <cmath>

#include "core/Pool.h"
#include "economy/UiCurrencyItem.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/UIGraphics.h"
#include "ui/GeneralUI.h"
#include "ui/Tween.h"

namespace {

// Null when there is no HUD or it lacks that counter, so callers check the result. Every type
// other than coins gets the gem counter.
CurrencyUI* Counter(CurrencyUI::CurrencyType type) {
    GeneralUI* hud = GeneralUI::Instance();
    if (hud == nullptr) return nullptr;
    return type == CurrencyUI::CurrencyType::coins ? static_cast<CurrencyUI*>(hud->coinsUI.get())
                                                   : static_cast<CurrencyUI*>(hud->gemsUI.get());
}

// The template's own flight time, read from a pooled copy that goes straight back.
float FlyTimeOf(const engine::Template* item) {
    // Any failure counts as 0 seconds, which leaves only the spawn delays in GiveCurrency's
    // result.
    if (item == nullptr) return 0;
    engine::GameObject* copy = Pool::Instantiate(*item);
    if (copy == nullptr) return 0;
    auto* flying = copy->GetComponent<UiCurrencyItem>();
    const float time = flying != nullptr ? flying->flyTime : 0;
    Pool::Destroy(copy);
    return time;
}

} // namespace

int32_t UiCurrencyItemsController::ItemsFor(const std::vector<CurrencyWave>& waves,
                                            int32_t amount) {
    int32_t items = 0;
    // The order of the waves does not matter. With waves of 10 for 3 items and 50 for 8, an amount
    // of 20 gives 3, 60 gives 8 and 5 gives none.
    for (const CurrencyWave& wave : waves) {
        if (wave.amountNeeded <= amount) items = std::max(items, wave.itemsCount);
    }
    return items;
}

std::vector<int32_t> UiCurrencyItemsController::SplitAmount(int32_t amount, int32_t items) {
    if (items <= 0) return {};
    // Whole division keeps the sum exact: 10 over 3 items gives 3, 3 and 4. With fewer units than
    // items the early shares are 0, as 2 over 3 gives 0, 0 and 2.
    std::vector<int32_t> shares(static_cast<size_t>(items), amount / items);
    shares.back() += amount % items;
    return shares;
}

float UiCurrencyItemsController::GiveCurrency(int32_t amount, CurrencyUI::CurrencyType rewardType) {
    itemsCount = amount > 0 ? ItemsFor(waves, amount) : 0;
    // Here the amount is not added to the HUD counter, as no item will land to do it.
    if (itemsCount <= 0) {
        itemsCount = 0;
        Dispose();
        return 0;
    }
    if (currencyText != nullptr) {
        currencyText->gameObject()->SetActive(true);
        if (auto* tween = currencyText->GetComponent<Tween>()) {
            // The action holds its own reference to the text and not the controller, because the
            // controller may be gone before the text's tween ends.
            engine::Ref<engine::GameObject> text(currencyText->gameObject());
            tween->SetFinishActionFinish([text] {
                if (text != nullptr) text->SetActive(false);
            });
            tween->Play();
        }
        currencyText->SetText(engine::Format(numberFormat, std::to_string(amount)));
    }
    remainingAmount = amount;
    const std::vector<int32_t> shares = SplitAmount(amount, itemsCount);
    // Each item's range starts where the one before ended, so the rings and delays never overlap.
    // With a radius step of 25 the items appear within 0 to 25, 25 to 50, 50 to 75 and so on; the
    // delays all count from this call, not from the previous item.
    float minDelay = 0, minRadius = 0;
    for (int32_t share : shares) {
        const float maxDelay =
            minDelay + engine::Random::Range(rndDelayIncrement.x, rndDelayIncrement.y);
        const float maxRadius =
            minRadius + engine::Random::Range(rndRadioIncrment.x, rndRadioIncrment.y);
        StartRoutine(SpawnItem(minRadius, maxRadius, minDelay, maxDelay, share,
                               uiCurrencyItemPrefab, rewardType));
        minRadius = maxRadius;
        minDelay = maxDelay;
    }
    // Takes the longest delay step for every item: 8 items at 0.2 seconds and a flight of 1 second
    // give 2.6.
    return rndDelayIncrement.y * static_cast<float>(itemsCount) + FlyTimeOf(uiCurrencyItemPrefab);
}

// Items read this when they are placed, so a call during a spray redirects only those still
// waiting.
void UiCurrencyItemsController::SetCustomPosition(engine::Vector3 position) {
    customPosition = position;
    isCustomPosition = true;
}

engine::Routine UiCurrencyItemsController::SpawnItem(float minRadius, float maxRadius,
                                                     float minDelay, float maxDelay, int32_t amount,
                                                     const engine::Template* item,
                                                     CurrencyUI::CurrencyType type) {
    if (maxDelay > 0)
        co_await engine::WaitForSecondsRealtime(engine::Random::Range(minDelay, maxDelay));
    engine::GameObject* copy = item != nullptr ? Pool::Instantiate(*item) : nullptr;
    auto* flying = copy != nullptr ? copy->GetComponent<UiCurrencyItem>() : nullptr;
    if (flying == nullptr) {
        // Nothing can fly this share: count it in at once so the spray still ends.
        if (copy != nullptr) Pool::Destroy(copy);
        AnimationFinished(amount, type);
        co_return;
    }
    engine::Transform* t = copy->transform();
    // The item becomes a sibling of the controller, not a child. Both then share one local space,
    // which the position below relies on, and the item is not tied to the controller's own object.
    t->SetParent(transform()->parent(), false);
    t->SetSiblingIndex(transform()->GetSiblingIndex());
    // A pooled copy may still carry the rotation and scale of its last use.
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale(engine::Vector3::one());
    const float r = engine::Random::Range(minRadius, maxRadius);
    const engine::Vector3 u = engine::Random::onUnitSphere();
    // Only x and y of the random direction are used, so r is the farthest the item can lie from
    // the centre in the plane. With r at 50 and a direction of (0.6, 0, 0.8) it lies 30 to the
    // side.
    t->SetLocalPosition(transform()->localPosition() + engine::Vector3{r * u.x, r * u.y, zPos});
    // With neither a custom position nor a counter to aim at, the item ends where it started and
    // still lands, so its share is counted off.
    engine::Vector3 end = t->position();
    if (isCustomPosition) {
        end = customPosition;
    } else if (CurrencyUI* counter = Counter(type);
               counter != nullptr && counter->GetFinalCurrencyPos() != nullptr) {
        end = counter->GetFinalCurrencyPos()->position();
    }
    flying->SetEndPosition(end);
    flying->SetController(this);
    flying->SetCurrencyAmount(amount);
}

// Has to run exactly once per share, from a landing or from a failed spawn. A missed call would
// keep the controller alive, an extra one would dispose of it early.
void UiCurrencyItemsController::AnimationFinished(int32_t amount, CurrencyUI::CurrencyType type) {
    --itemsCount;
    remainingAmount -= amount;
    if (CurrencyUI* counter = Counter(type)) counter->UpdateCurrency(amount);
    if (itemsCount <= 0) Dispose();
}

void UiCurrencyItemsController::Dispose() { Pool::Destroy(gameObject()); }
