#include <gtest/gtest.h>

#include "tests/app/ShippedGame.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/CoinGiver.h"
#include "engine/GameObject.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/DesignOverlayScreen.h"

using MarrowgateUtils::GameDesignValue;
using MarrowgateUtils::RemoteGameDesignParamsHolder;
using MarrowgateUtils::Services;

namespace {

// An overlay that writes down what the registry asks of it.
struct RecordedOverlay final : MarrowgateUtils::Internal::IGameDesignOverlay {
    std::vector<std::string> tabs, fieldNames;
    std::string chosen;
    int closed = 0;
    void SetCallback(MarrowgateUtils::Internal::IGameDesignOverlayCallbacks*) override {}
    void AddTab(const std::string& name) override { tabs.push_back(name); }
    std::string GetCurrentTab(const std::string& defaultTab) override {
        return chosen.empty() ? defaultTab : chosen;
    }
    void ClearTabPanel() override { fieldNames.clear(); }
    void AddInputField(const std::string& name, const GameDesignValue&,
                       const std::string&) override {
        fieldNames.push_back(name);
    }
    void AddCheatButton(const std::string&, std::function<std::string()>) override {}
    void AddDebugLabel(const std::string&) override {}
    void ApplyValues() override {}
    void ResetToDefaults() override {}
    void CloseOverlay() override { ++closed; }
};

struct DesignOverlayFixture : testing::Test, ShippedGame {
    RemoteGameDesignParamsHolder* registry = nullptr;
    int restarts = 0;
    const std::string maxGems =
        RemoteGameDesignParamsHolder::GetStaticParamName("CoinGiver", "maxGems");
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Boot(R"({"store": {"min_spent_no_ads": 1.0}, "adnetwork": {}})"));
        registry = Services::GetInstance().GetGameDesignParams();
        ASSERT_NE(registry, nullptr);
        Services::GetInstance().SetRestartGame([this] { ++restarts; });
        // The game scene's classes register their tunables as it is made.
        for (int i = 0; i < 60 * 12 && !RemoteGameDesignParamsHolder::HasParam(maxGems); ++i)
            engine.Step(kDt);
        ASSERT_TRUE(RemoteGameDesignParamsHolder::HasParam(maxGems));
    }
    void TearDown() override {
        RemoteGameDesignParamsHolder::ResetAllToDefaults();
        Shutdown();
    }
};

} // namespace

// A tab per category in the registry's order, the first one shown; a tab lists its own
// tunables only, in text order.
TEST_F(DesignOverlayFixture, TheOverlayHasATabPerCategoryAndATabListsItsTunablesInOrder) {
    RecordedOverlay overlay;
    registry->OpenGameDesignOverlay(overlay);
    EXPECT_EQ(overlay.tabs, RemoteGameDesignParamsHolder::Categories());
    ASSERT_FALSE(overlay.tabs.empty());
    ASSERT_FALSE(overlay.fieldNames.empty());
    for (const std::string& name : overlay.fieldNames)
        EXPECT_EQ(RemoteGameDesignParamsHolder::GetCategory(name), overlay.tabs.front()) << name;
    registry->OverlayOnTabChanged(overlay, *RemoteGameDesignParamsHolder::GetCategory(maxGems));
    EXPECT_NE(std::find(overlay.fieldNames.begin(), overlay.fieldNames.end(), maxGems),
              overlay.fieldNames.end());
    EXPECT_EQ(overlay.closed, 0);
}

// An edit is kept at once but reaches its field only when the values are applied, which restarts
// the game; a reset puts every default back and restarts too; the export writes every value as
// JSON into the data folder.
TEST_F(DesignOverlayFixture, EditsReachTheirFieldsOnApplyAndResetAndExportDoWhatTheySay) {
    RecordedOverlay overlay;
    const int32_t before = CoinGiver::maxGems;
    registry->OverlayOnValueUpdate(overlay, maxGems, GameDesignValue(int32_t{7}));
    EXPECT_EQ(RemoteGameDesignParamsHolder::GetValue(maxGems), GameDesignValue(int32_t{7}));
    EXPECT_EQ(CoinGiver::maxGems, before) << "not in its field before it is applied";
    EXPECT_NE(RemoteGameDesignParamsHolder::SavedEditsBytes().find(maxGems), std::string::npos);
    registry->OverlayOnApplyValues(overlay);
    EXPECT_EQ(CoinGiver::maxGems, 7);
    EXPECT_EQ(overlay.closed, 1);
    EXPECT_EQ(restarts, 1);

    registry->OverlayOnSendMail(overlay);
    const std::filesystem::path documents = assets.dir / "Documents";
    std::string exported;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        if (entry.path().string().ends_with("_gdparams_new.json")) exported = entry.path().string();
    ASSERT_FALSE(exported.empty());
    const auto json = nlohmann::json::parse(std::ifstream(exported));
    EXPECT_EQ(json.at(maxGems), 7);

    registry->OverlayOnResetToDefaults(overlay);
    EXPECT_EQ(CoinGiver::maxGems, before);
    EXPECT_EQ(RemoteGameDesignParamsHolder::SavedEditsBytes().find(maxGems), std::string::npos);
    EXPECT_EQ(restarts, 2);
}

// The developers' overlay on screen: its tabs are the categories, a + steps a value and the
// registry keeps it; closing takes the overlay away.
TEST_F(DesignOverlayFixture, TheDevelopersOverlayStepsAValueAndCloses) {
    DesignOverlayScreen* screen = DesignOverlayScreen::Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->tabs(), RemoteGameDesignParamsHolder::Categories());
    screen->ChooseTab(*RemoteGameDesignParamsHolder::GetCategory(maxGems));
    size_t at = 0;
    while (at < screen->fields().size() && screen->fields()[at].name != maxGems) ++at;
    ASSERT_LT(at, screen->fields().size());
    const GameDesignValue before = screen->fields()[at].value;
    screen->Step(at, +1);
    EXPECT_NE(RemoteGameDesignParamsHolder::GetValue(maxGems), before);
    engine.Step(kDt);
    screen->CloseOverlay();
    engine.Step(kDt);
    EXPECT_EQ(engine::FindObjectOfType<DesignOverlayScreen>(), nullptr);
}
