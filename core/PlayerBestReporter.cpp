#include "core/PlayerBestReporter.h"

#include "core/GamePlayStats.h"
#include "core/LevelController.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "services/GameMetrics.h"
#include "services/Services.h"

namespace {

// The statistics' best score where they keep one.
template <class Stats>
int32_t BestScoreOf(const Stats& stats) {
    if constexpr (requires { stats.BestScore(); })
        return stats.BestScore();
    else
        return 0;
}

} // namespace

void PlayerBestReporter::Awake() {
    auto* metrics = dynamic_cast<MarrowgateUtils::GameMetrics*>(
        MarrowgateUtils::Services::GetInstance().GetGameMetrics());
    if (metrics == nullptr) return;
    // A weak reference: once this scene is gone the metrics keep the best they have recorded.
    engine::Ref<GamePlayStats> stats = GetComponent<GamePlayStats>();
    metrics->SetPlayerBestSource([stats]() -> MarrowgateUtils::PlayerBest {
        if (stats == nullptr) return {};
        // The level is the run's: the levels it has completed so far. The metrics keep the
        // highest they have seen.
        const LevelController* levels = LevelController::Instance();
        return {BestScoreOf(*stats.get()), levels != nullptr ? levels->GetLevelCounter() : 0};
    });
}
