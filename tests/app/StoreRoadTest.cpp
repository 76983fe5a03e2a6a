/*
 * Walks a player through the store: the offer and pamphlet closed, a gem pack bought, and a coin
 * shortfall paid in gems to open a jar. The first test plays it live, checking screens and
 * balances between taps, and can write the gestures out as the demo script. The second replays the
 * shipped script twice in separate processes. Both judge the resulting traces with
 * ExpectTheStoreRoad, so a change to the road has to suit the live play and the shipped demo
 * alike.
 */
#include <gtest/gtest.h>

#include "tests/app/RoadPlayer.h"
#include "tests/app/ScriptedPlayer.h"

#include <string>
#include <vector>

#include "economy/CoinsStoreScreen.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/SpecialOfferScreen.h"
#include "economy/Vases.h"
#include "engine/GameObject.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "tests/support/TempDir.h"
#include "ui/ZorblesScreen.h"

namespace {

using MarrowgateUtils::Services;

// The active button named `name`, at or under `under` (anywhere when none is given).
engine::Button* Named(const std::string& name, engine::GameObject* under = nullptr) {
    // Several screens have a button with the same name, such as Close, and the first match wins,
    // so pass the screen as `under` when the name alone does not settle which one is meant.
    const std::vector<engine::Button*> buttons =
        under != nullptr ? under->GetComponentsInChildren<engine::Button>(false)
                         : engine::FindObjectsOfType<engine::Button>(false);
    for (engine::Button* b : buttons)
        if (b->gameObject()->name() == name && b->gameObject()->activeInHierarchy()) return b;
    return nullptr;
}

// The desktop store's purchase sheet's button.
engine::Button* SheetButton(const std::string& name) {
    // The search stays inside the sheet's own canvas, so a Buy button elsewhere is not taken for
    // it. Null while the sheet is not up.
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>(false))
        if (canvas->gameObject()->name() == "DesktopPurchaseSheet")
            return Named(name, canvas->gameObject());
    return nullptr;
}

CoinsVase* MenuJar() {
    // Null when there is no current genie, when it has no vases, or when none of them is a coins
    // vase.
    Genie* genie = Genie::currentGenie.get();
    return genie != nullptr && genie->vases != nullptr ? genie->vases->GetVaseOfType<CoinsVase>()
                                                       : nullptr;
}

// Goes at the top of the script file, above the gestures; the # keeps each line apart from the
// commands.
const char* kScriptHeader =
    "# The store, played on the saves the first game leaves, as tests/app/StoreRoadTest plays it:\n"
    "# the special offer shown as the menu opens and closed, the cross-promotion pamphlet behind\n"
    "# it closed, a gem pack bought on the desktop store from the HUD's plus, the offer shown\n"
    "# again from its button, then a coin shortfall at the menu's jar routed to the coins dialog\n"
    "# and bought with gems, and the jar opened. The daily gift was claimed in the first game's\n"
    "# menu (it comes back after midnight). Seed 1, 60 frames a second:\n"
    "#   scripts/play --input assets/demo/store.txt\n";

void ExpectTheStoreRoad(const TraceLines& trace) {
    // Once by itself as the menu opens and once from the offer's button.
    EXPECT_GE(trace.Of("OfferShown").size(), 2u);
    EXPECT_TRUE(trace.Has("PamphletShown"));
    const std::vector<std::string> results = trace.Of("PurchaseResult");
    // Matches the whole line, which works because Of cuts off the frame and time and leaves the
    // text from "event" onwards. A new field in the event or another field order would therefore
    // fail these checks.
    auto has = [&](const std::string& line) {
        return std::find(results.begin(), results.end(), line) != results.end();
    };
    EXPECT_TRUE(
        has(R"("event":"PurchaseResult","sku":"skyrampart.inapp.gems1","result":"success"})"));
    EXPECT_TRUE(has(R"("event":"PurchaseResult","sku":"ingame.coins1","result":"success"})"));
    const std::vector<std::string> opened = trace.Of("StoreOpened");
    EXPECT_NE(std::find(opened.begin(), opened.end(), R"("event":"StoreOpened","origin":"hud"})"),
              opened.end());
    EXPECT_NE(std::find(opened.begin(), opened.end(),
                        R"("event":"StoreOpened","origin":"coinsShortfall"})"),
              opened.end());
    const std::vector<std::string> route = trace.Route();
    ASSERT_FALSE(route.empty());
    // The last state entered, so the road has to end at the opened jar: any state change after it,
    // even during the closing frames, fails this.
    EXPECT_EQ(route.back(), "VaseOpenedState") << "the jar opens with the coins bought";
}

TEST(StoreRoadTest, AnOfferAGemPackAndACoinShortfallBoughtWithGemsFromTheFirstGamesSaves) {
    TempDir data{"store-road"};
    // The first game's demo is played into the folder by the game binary, and any files of the
    // store demo are copied over its saves. A fatal failure in there has to be passed on by the
    // macro to stop this test.
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("store", data.path));
    const std::string tracePath = data.File("trace.jsonl");
    {
        Game game(data.path, tracePath);
        Player player(game);
        ASSERT_TRUE(road::StepUntil(
            game, [] { return StateName() == "ContinueState"; }, 20))
            << "stopped in " << StateName();
        // Three seconds, 180 frames, are enough for the offer that comes 1.5 seconds after the
        // menu's set-up.
        game.Step(60 * 3);
        // Belongs to the services, which the game's destructor destroys, so it must not be used
        // past this scope.
        MarrowgateUtils::IStore& store = *Services::GetInstance().GetStore();

        // The offer came up by itself: closed, and the pamphlet behind it too.
        auto* offer = engine::FindObjectOfType<SpecialOfferScreen>(false);
        ASSERT_NE(offer, nullptr) << "the offer shows 1.5 s after the menu's set-up";
        player.Tap(Named("Close", offer->gameObject())->gameObject(), 90);
        auto* zorbles = engine::FindObjectOfType<ZorblesScreen>(false);
        ASSERT_NE(zorbles, nullptr) << "the pamphlet shows when the offer goes";
        player.Tap(Named("Close", zorbles->gameObject())->gameObject(), 90);

        // A gem pack from the HUD's plus, bought on the desktop store's sheet.
        const int gems = store.GetVCCount("gems");
        ASSERT_NE(Named("StorePlus"), nullptr);
        player.Tap(Named("StorePlus")->gameObject(), 90);
        ASSERT_NE(Named("gemsPack1"), nullptr) << "the store screen shows its packs";
        player.Tap(Named("gemsPack1")->gameObject(), 30);
        ASSERT_NE(SheetButton("Buy"), nullptr) << "the desktop store asks";
        // A longer wait than for the other taps, because the purchase has to finish and the gems
        // arrive before the count below is read.
        player.Tap(SheetButton("Buy")->gameObject(), 200);
        EXPECT_EQ(store.GetVCCount("gems"), gems + 100);
        player.Tap(Named("StorePlus")->gameObject(), 90);

        // The special offer again, from its button: one offer at a time, closed.
        ASSERT_NE(Named("OfferButton"), nullptr);
        player.Tap(Named("OfferButton")->gameObject(), 60);
        // Looked up again, as the pointer from before belongs to the offer that was closed.
        offer = engine::FindObjectOfType<SpecialOfferScreen>(false);
        ASSERT_NE(offer, nullptr);
        player.Tap(Named("Close", offer->gameObject())->gameObject(), 90);
        player.game.Step(60);

        // The menu's jar costs more coins than the player has: the coins dialog, paid in gems.
        CoinsVase* jar = MenuJar();
        ASSERT_NE(jar, nullptr);
        const int coins = store.GetVCCount("coins");
        // The rest of the road depends on this: with enough coins the tap would lead to no
        // shortfall and no dialog. If the saves or the jar's price change, this is the check that
        // says so.
        ASSERT_GT(jar->GetPrice(), coins) << "a coin shortfall at the jar";
        // The jar is no UI button, so the tap goes to where the camera shows it.
        player.Tap(OnScreen(jar->gameObject()), 90);
        auto* dialog = engine::FindObjectOfType<CoinsStoreScreen>(false);
        ASSERT_NE(dialog, nullptr) << "the shortfall is routed to the coins dialog";
        player.Tap(Named("Ok", dialog->gameObject())->gameObject(), 120);
        EXPECT_LT(store.GetVCCount("gems"), gems + 100) << "the coins were paid in gems";
        // Waits at most 300 frames, five seconds, and stops as soon as the jar is open; the check
        // below reports a wait that ran out.
        for (int i = 0; i < 60 * 5 && StateName() != "VaseOpenedState"; ++i) game.Step();
        EXPECT_EQ(StateName(), "VaseOpenedState");
        game.Step(60);
        // Writes nothing unless DEMO_SCRIPT_OUT names a folder, so an ordinary test run leaves the
        // shipped demo alone.
        WriteDemoScript("store", kScriptHeader, player.script);
    }
    // The trace is complete only once the game's destructor has closed it, hence after the scope.
    ExpectTheStoreRoad(TraceLines(tracePath));
}

TEST(StoreRoadTest, TheShippedDemoPlaysTheSameRoadTwice) {
    const std::vector<TraceLines> traces = ReplayDemoTwice("store");
    // Guards the indexing below, since a failed preparation returns fewer than two traces.
    ASSERT_EQ(traces.size(), 2u);
    for (const TraceLines& trace : traces) ExpectTheStoreRoad(trace);
    // Frames and times count too, so the two runs must agree on when each event happens as well as
    // on their order.
    EXPECT_EQ(traces[0].lines, traces[1].lines);
}

} // namespace
