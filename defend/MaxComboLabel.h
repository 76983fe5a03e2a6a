#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}
class GamePlayStats;

// Shows the best combo ever reached, refreshed after each combo hit.
class MaxComboLabel : public engine::Component {
public:
    engine::Ref<engine::Text> maxComboLabel;
    engine::Ref<GamePlayStats> gamePlayStats;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartUp();
    // A frame later, so the statistics have taken the new combo first.
    engine::Routine Refresh();
    void HandleComboHit(int combo);
};
