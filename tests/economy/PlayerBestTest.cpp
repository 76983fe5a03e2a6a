#include "tests/economy/UnlocksFixture.h"

#include "core/PlayerBestReporter.h"
#include "services/GameMetrics.h"

using namespace economytest;

namespace {

// The metrics' best level is a number of levels, never the tower's height in floors.
TEST_F(UnlocksFixture, TheMetricsBestLevelCountsTheLevelsARunCompleted) {
    Start();
    engine.BuildBatch([this] { stats->gameObject()->AddComponent<PlayerBestReporter>(); });
    MarrowgateUtils::IGameMetrics* metrics = Services::GetInstance().GetGameMetrics();
    ASSERT_NE(metrics, nullptr);
    GrowTo(60);
    EXPECT_EQ(metrics->GetMaxLevelReached(), "00000");
    // The first level ends at 100 floors.
    GrowTo(100);
    EXPECT_EQ(metrics->GetMaxLevelReached(), "00001");
}

} // namespace
