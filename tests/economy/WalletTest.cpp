/*
 * Checks that coins and gems earned in play reach the currency store, and how the on-screen
 * counters present them. The fixture tests give currency through the wallet, request a state
 * change, step the engine and only then read the store, because earnings are held unsaved until
 * that point. The closing test runs the game twice on one set of saved preferences, to prove that
 * earnings survive an exit with no state change after them.
 */
#include "tests/economy/EconomyFixture.h"

#include <memory>

#include "core/BuildState.h"
#include "defend/DefendState.h"
#include "economy/GetCoins.h"
#include "engine/PrefsStore.h"
#include "engine/Template.h"

using namespace economytest;

namespace {

using WalletFixture = EconomyFixture;

TEST_F(WalletFixture, EarningsReachTheStoreAtTheNextStateChangeUnderTheStateThatBegins) {
    const std::string trace = (assets.dir / "trace.jsonl").string();
    ASSERT_TRUE(engine::Trace::Open(trace));
    GameManager* manager = StartGame();
    wallet->GiveCoins(10);
    wallet->GiveGems(2, false);
    wallet->GiveGems(-3, true); // a negative amount is dropped at the hand-over
    EXPECT_EQ(CoinsShown(), "10");
    EXPECT_EQ(Store().GetVCCount("coins"), 0) << "earnings wait for the state change";
    // Dropping the events raised by the gifts leaves only those of the hand-over to compare.
    events.clear();

    manager->ChangeState<DefendState>();
    engine.Step(kDt);
    EXPECT_EQ(Store().GetVCCount("coins"), 10);
    EXPECT_EQ(Store().GetVCCount("gems"), 0);
    EXPECT_EQ(wallet->unsavedCoins, 0);
    // The net -1 gem is cleared, not carried over, so it cannot eat into gems earned later.
    EXPECT_EQ(wallet->unsavedGems, 0);
    // Gems move from 0 + 2 - 3 = -1 to 0 once the negative sum is dropped, so that total is
    // announced. Coins go from 0 stored + 10 held to 10 stored + 0 held, the same sum.
    EXPECT_EQ(events, Lines{"GemsChanged 0"}) << "the coins total did not change at the hand-over";
    EXPECT_EQ(CoinsShown(), "10");

    // A change with nothing earned hands nothing over but still reads what the store holds.
    Store().AddVC("gems", 40, "elsewhere");
    events.clear();
    manager->ChangeState<DefendState>();
    engine.Step(kDt);
    EXPECT_EQ(wallet->savedGems, 40);
    EXPECT_EQ(events, Lines{"GemsChanged 40"});
    EXPECT_EQ(GemsShown(), "40");

    engine::Trace::Close();
    // One line is expected: neither the dropped gems nor the 40 put straight into the store count
    // as traced earnings. The source carries the name of the state being entered.
    EXPECT_EQ(TraceLines(trace, "CurrencyChanged"),
              Lines{R"("event":"CurrencyChanged","currency":"coins","delta":10,"balance":10,)"
                    R"("source":"DefendState_collect"})"});
}

TEST_F(WalletFixture, TheCountersShowTheStoreBalancesFromTheFirstFrameOfTheScene) {
    Store().AddVC("coins", 1200, "test");
    Store().AddVC("gems", 12345, "test");
    StartGame();
    EXPECT_EQ(CoinsShown(), "1200");
    EXPECT_EQ(GemsShown(), "12.3k");
}

TEST(CurrencyUITest, LargeAmountsAreShownInThousandsWithOneDecimal) {
    struct Case {
        int32_t amount;
        const char* text;
    };
    // 9999 and 10000 sit on either side of the switch to thousands. The decimal is rounded, so
    // 99.999 becomes 100.0k, and there is no larger unit: 1234567 stays in thousands.
    for (const Case& c : {Case{0, "0"}, Case{-300, "-300"}, Case{9999, "9999"},
                          Case{10000, "10.0k"}, Case{12345, "12.3k"}, Case{15000, "15.0k"},
                          Case{99999, "100.0k"}, Case{1234567, "1234.6k"}})
        EXPECT_EQ(CurrencyUI::FormatAmount(c.amount), c.text) << c.amount;
}

TEST_F(WalletFixture, ACounterShowsTheBalanceLessTheCartAndAFrozenOneCountsUpToIt) {
    Store().AddVC("coins", 1000, "test");
    CurrencyUI& coins = *hud->coinsUI;
    coins.SetCartValue(300);
    EXPECT_EQ(CoinsShown(), "700");
    coins.SetCartValue(0);
    EXPECT_EQ(CoinsShown(), "1000");

    coins.SetUpdateInRealTime(false);
    coins.OnChanged(1200);
    EXPECT_EQ(coins.realCurrency, 1200);
    EXPECT_EQ(CoinsShown(), "1000") << "frozen";
    // Each call moves the frozen number up by at most its argument: 1000 + 50 = 1050, then 1050 +
    // 500 is capped at the real 1200.
    coins.UpdateCurrency(50);
    EXPECT_EQ(CoinsShown(), "1050");
    coins.UpdateCurrency(500);
    EXPECT_EQ(CoinsShown(), "1200") << "never past the real number";
    // This arrives while the counter is still frozen; going live again must show it without
    // another UpdateCurrency.
    coins.OnChanged(1300);
    coins.SetUpdateInRealTime(true);
    EXPECT_EQ(CoinsShown(), "1300");
}

TEST_F(WalletFixture, BurstsOfNothingPlayNoEffect) {
    int effects = 0;
    // The builder runs when an instance is made, so the count rises only if a burst really spawns
    // its effect.
    const engine::Template& pop =
        engine::Template::Register("TestPop", [&effects](engine::GameObject&) { ++effects; });
    const engine::Template& burst =
        engine::Template::Register("TestBurst", [&pop](engine::GameObject& root) {
            root.AddComponent<GetCoins>()->coinFX = &pop;
        });
    wallet->getCoinsPrefab = &burst;
    wallet->getGemsPrefab = &burst;

    wallet->GiveGems({0, 0, 0}, 0, "sfx");
    // The pool counts idle instances, so 0 means none was made and returned, while the 1 below
    // means one was made and released.
    EXPECT_EQ(Pool::GetAvailableAmount(burst), 0) << "no gem burst was taken";
    wallet->GiveCoins({0, 0, 0}, 0, "sfx");
    EXPECT_EQ(Pool::GetAvailableAmount(burst), 1) << "the coin burst went straight back";
    // Several frames pass so that an effect spawned late would be caught too.
    for (int i = 0; i < 10; ++i) engine.Step(kDt);
    EXPECT_EQ(effects, 0);
}

// Earns coins and gems in the middle of a build phase, closes the game one way, and starts it
// again from what the device held right after.
enum class Closing { Quit, Pause, FocusLost };

std::pair<int, int> BalancesAfterRestart(Closing closing) {
    // Outlives both engines, since the second start boots from the same assets.
    SignedAssets assets;
    engine::PrefMap onDevice;
    {
        engine::Engine engine;
        LifecycleScript lifecycle;
        engine.SetInputSource(&lifecycle);
        BootServices(engine, assets);
        CoinGiver* wallet = nullptr;
        GameManager* manager = nullptr;
        SaveReturningPlayer(37);
        engine.BuildBatch([&wallet, &manager] {
            wallet = engine::GameObject::Create("CoinGiver")->AddComponent<CoinGiver>();
            engine::GameObject* go = engine::GameObject::Create("GameManager");
            go->AddComponent<GamePlayStats>();
            manager = go->AddComponent<GameManager>();
        });
        engine.Step(kDt);
        // The build phase begins before anything is earned, so no later state change can hand the
        // earnings over and only the closing path can save them.
        manager->ChangeState<BuildState>();
        engine.Step(kDt);
        wallet->GiveCoins(25);
        wallet->GiveGems(3, false);
        engine.Step(kDt);
        switch (closing) {
        case Closing::Quit:
            engine.Shutdown();
            break;
        case Closing::Pause:
            // The script is an input source, so the pause takes effect only once the engine steps.
            lifecycle.pause = 1;
            engine.Step(kDt);
            break;
        case Closing::FocusLost:
            lifecycle.focus = 0;
            engine.Step(kDt);
            break;
        }
        // All a process killed now leaves behind.
        onDevice = static_cast<engine::MemoryPrefsStore&>(engine::PlayerPrefs::store()).saved();
        // Must follow the snapshot: shutting down saves too, as the Quit case relies on, and would
        // hide earnings missed on pause or focus loss. After Quit this is a second call on the
        // same engine.
        engine.Shutdown();
        ResetStatics();
    }
    engine::Engine engine;
    auto device = std::make_unique<engine::MemoryPrefsStore>();
    device->Save(onDevice);
    // Installed before the services boot, so that they load their balances from the device's data.
    engine::PlayerPrefs::SetStore(std::move(device));
    BootServices(engine, assets);
    // Stays at -1 if the services never become ready, which cannot be mistaken for an empty
    // wallet.
    std::pair<int, int> balances{-1, -1};
    if (Services::FullInitReady())
        balances = {EconomyFixture::Store().GetVCCount("coins"),
                    EconomyFixture::Store().GetVCCount("gems")};
    engine.Shutdown();
    ResetStatics();
    return balances;
}

TEST(WalletLifecycleTest, EarningsStillHeldAreSavedWhenTheGameMayBeClosed) {
    for (Closing closing : {Closing::Quit, Closing::Pause, Closing::FocusLost}) {
        EXPECT_EQ(BalancesAfterRestart(closing), (std::pair<int, int>{25, 3}))
            << "closing " << static_cast<int>(closing);
    }
}

} // namespace
