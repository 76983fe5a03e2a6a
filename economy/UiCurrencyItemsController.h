#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/CurrencyUI.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Template;
class Text;
} // namespace engine

// A spray of coin or gem items flying from where currency was bought to its HUD counter, in
// widening rings one after another; the counter counts up as each lands.
class UiCurrencyItemsController : public engine::Component {
public:
    struct CurrencyWave {
        int32_t amountNeeded = 0;
        int32_t itemsCount = 0;
    };

    const engine::Template* uiCurrencyItemPrefab = nullptr;
    // How many items an amount gets: the wave with the most items whose need it meets.
    std::vector<CurrencyWave> waves;
    // Step ranges (min, max) of the spawn radius and delay from one item to the next.
    engine::Vector2 rndRadioIncrment{25, 25};
    engine::Vector2 rndDelayIncrement{0.05f, 0.2f};
    engine::Ref<engine::Text> currencyText;
    engine::Vector3 customPosition;
    bool isCustomPosition = false;
    float zPos = -400;
    std::string numberFormat = "+{0}";
    int32_t itemsCount = 0;
    int32_t remainingAmount = 0;

    // The number of items for an amount, 0 when none flies.
    static int32_t ItemsFor(const std::vector<CurrencyWave>& waves, int32_t amount);
    // Each item's share: an equal part, the last one also taking the rest.
    static std::vector<int32_t> SplitAmount(int32_t amount, int32_t items);

    // Starts the spray; the seconds after which the last item has landed at the latest, 0 (and
    // the controller gone) when nothing flies.
    float GiveCurrency(int32_t amount, CurrencyUI::CurrencyType rewardType);
    void SetZOffset(float value) { zPos = value; }
    void SetCustomPosition(engine::Vector3 position);
    // Called by each item as it lands.
    void AnimationFinished(int32_t amount, CurrencyUI::CurrencyType type);

private:
    engine::Routine SpawnItem(float minRadius, float maxRadius, float minDelay, float maxDelay,
                              int32_t amount, const engine::Template* item,
                              CurrencyUI::CurrencyType type);
    void Dispose();
};
