/*
 * Feeds JSON settings texts to the store and checks what the setup makes of them: which products,
 * timers, features and batch values exist afterwards, and which errors or warnings were logged.
 * Each test passes a text to Make, which builds a new store over the saved data, and then reads
 * the result back through the store. Tests that span several runs save in between, because a later
 * store knows only what reached the storage. The last test runs the game's real settings file
 * through the same path and expects neither errors nor warnings.
 */
#include "tests/monetisation/StoreFixture.h"

#include <algorithm>
#include <fstream>

#include "content/AvatarTemplates.h"
#include "economy/ShoppingCart.h"

using namespace storetest;

namespace {

// Adds a check for setup errors, using the messages that the base fixture collects from the engine
// log.
struct ConfiguratorFixture : StoreFixture {
    // Both texts must be in the same message, so another kind of error that happens to mention the
    // key does not count.
    bool ConfigError(const std::string& part) const {
        for (const std::string& e : errors)
            if (e.find("Store configuration error") != std::string::npos &&
                e.find(part) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

// The smallest settings text that sets up without an error. With no "batch" section the handler
// keeps the values 5, 60 and 50.
TEST_F(ConfiguratorFixture, TheThresholdAloneRegistersNothingElse) {
    Make(R"({"min_spent_no_ads": 2.5})");
    EXPECT_TRUE(errors.empty());
    EXPECT_FLOAT_EQ(store->minSpentForNoAds(), 2.5f);
    EXPECT_TRUE(store->GetAllSkus().empty());
    EXPECT_EQ(store->batchHandler().lowBatchLevel, 5);
    EXPECT_EQ(store->batchHandler().minutesToFill, 60);
    EXPECT_EQ(store->batchHandler().batchFillCount, 50);
    // The record always holds both currencies and the gems budget.
    EXPECT_EQ(store->GetVCCount("gems"), 0);
    EXPECT_EQ(store->GetVCCount("coins"), 0);
    // Looks at the keys of the record itself, since a balance of 0 alone does not prove that an
    // entry exists.
    EXPECT_EQ(store->memento().gemsBatch.count("gems"), 1u);
    EXPECT_EQ(store->memento().absGems.count("coins"), 1u);
}

// A number of the other kind is an error, and the setup stops there.
TEST_F(ConfiguratorFixture, NumbersMustBeOfTheirKind) {
    // The products field is the number of skus the store holds after the setup stopped. In the
    // third case "a" is registered, "b" fails on its integer price and "c" is never reached, which
    // leaves 1.
    struct Case {
        const char* settings;
        const char* error;
        size_t products;
    };
    const Case cases[] = {
        {R"({"min_spent_no_ads": 1})", "min_spent_no_ads", 0},
        {R"({})", "min_spent_no_ads", 0},
        {R"({"min_spent_no_ads": 1.0, "inapp_consumables": [
            {"sku": "a", "gem": "gems", "count": 1, "price": 1.0},
            {"sku": "b", "gem": "gems", "count": 1, "price": 1},
            {"sku": "c", "gem": "gems", "count": 1, "price": 1.0}]})",
         "inapp_consumables[1]: \"price\" is not a decimal", 1},
        {R"({"min_spent_no_ads": 1.0, "ingame_boosts": [
            {"sku": "a", "pay_gem": "gems", "pay_count": 1.0}]})",
         "\"pay_count\" is not an integer", 0},
        {R"({"min_spent_no_ads": 1.0, "ingame_boosts": [{"sku": "a", "pay_gem": "gems"}]})",
         "\"pay_count\" is missing", 0},
        {R"({"min_spent_no_ads": 1.0, "ingame_boosts": [7]})", "ingame_boosts[0] is not an object",
         0},
        {R"({"min_spent_no_ads": 1.0, "ingame_timers_reset": [
            {"sku": "timer.x", "timer": "x", "pay_gem": "coins", "pay_count": 1}],
            "ingame_boosts": [{"sku": "b", "pay_gem": "gems", "pay_count": 1}]})",
         "timer \"x\" is not declared", 2},
    };
    for (const Case& c : cases) {
        // Errors pile up over the whole test. Without this, the first case's message about
        // min_spent_no_ads would satisfy the second case as well.
        errors.clear();
        // Keeps anything one case saved from reaching the next one.
        engine::PlayerPrefs::DeleteAll();
        Make(c.settings);
        EXPECT_TRUE(ConfigError(c.error)) << c.settings;
        // In the last case the boost came first and the reset was entered before its missing
        // timer stopped the setup.
        EXPECT_EQ(store->GetAllSkus().size(), c.products) << c.settings;
    }
}

TEST_F(ConfiguratorFixture, DefaultsOfOptionalKeys) {
    Make(R"({"min_spent_no_ads": 1.0,
      "game_timers": [{"timer": "t", "cooldown": 60, "rounds": 0}],
      "inapp_features": [{"sku": "skyrampart.inapp.f", "feature": "f", "price": 1.5}],
      "ingame_timers_reset": [{"sku": "timer.t", "timer": "t", "pay_gem": "coins",
                               "pay_count": 10}],
      "ingame_inventory": [{"sku": "i", "packs": 1, "count": 1, "pay_gem": "coins",
                            "pay_count": 1000}]})");
    // A value of 0 is raised to 1 with a warning and does not stop the setup: the products that
    // follow are still registered.
    EXPECT_TRUE(Warned("Timer t rounds must be >= 1"));
    EXPECT_EQ(store->GetTimer("t")->MaxRounds(true), 1);
    EXPECT_EQ(store->GetProductListing("skyrampart.inapp.f").category, "default");
    // Undeclared feature: added switched off, with an error.
    EXPECT_FALSE(store->IsFeatureActive("f"));
    // Plain, no increment, no decrement: the base price whatever the factor's history.
    EXPECT_EQ(store->GetProductListing("timer.t").price, 10);
    store->AddVC("coins", 100, "test");
    // Buying is what would move the price factor. With no increment configured, the price is 10
    // before and after.
    store->StartPurchase("timer.t");
    EXPECT_EQ(store->GetProductListing("timer.t").price, 10);
    // No cap: the inventory price is not clamped.
    EXPECT_EQ(store->GetProductListing("i").price, 1000);
}

TEST_F(ConfiguratorFixture, ForcedFeaturesSwitchOnButNeverOff) {
    const char* on = R"({"min_spent_no_ads": 1.0, "game_features": [{"feature": "f",
                        "active": true}]})";
    const char* off = R"({"min_spent_no_ads": 1.0, "game_features": [{"feature": "f",
                         "active": false}]})";
    Make(off);
    EXPECT_FALSE(store->IsFeatureActive("f"));
    // Make builds a new storage object, so a state must be saved first for the next store to start
    // from it.
    storage->SaveAll();
    Make(on);
    EXPECT_TRUE(store->IsFeatureActive("f"));
    storage->SaveAll();
    Make(off); // saved on stays on
    EXPECT_TRUE(store->IsFeatureActive("f"));
    // Writes to the record directly, because the settings just above have shown that "active":
    // false cannot switch off a saved feature.
    store->memento().features["f"] = false;
    storage->SaveAll();
    Make(on); // saved off is forced on again
    EXPECT_TRUE(store->IsFeatureActive("f"));
}

TEST_F(ConfiguratorFixture, EverySetupAppendsTheUnlockOrderAndTheLastBatchWins) {
    const char* settings = R"({"min_spent_no_ads": 1.0,
      "game_timers": [{"timer": "a", "cooldown": 60}, {"timer": "b", "cooldown": 60}],
      "unlock_timers": ["a", "b"],
      "batch": {"coins": {"low_batch_level": 1, "minutes_to_fill": 2, "batch_fill_count": 3},
                "gems": {"low_batch_level": 7, "minutes_to_fill": 8, "batch_fill_count": 9}}})";
    Make(settings);
    // The ordered JSON type keeps members in the order of the text, which decides the batch that
    // wins; the plain type would sort them by name.
    const auto section = nlohmann::ordered_json::parse(settings);
    store->ResetAll();
    // Make has already run one setup on this store. ResetAll does not empty the unlock order, so
    // the second run adds "a" and "b" after the first pair.
    store->Setup(&section, true);
    EXPECT_EQ(store->unlockOrder(), (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(store->batchHandler().lowBatchLevel, 7);
    EXPECT_EQ(store->batchHandler().minutesToFill, 8);
    EXPECT_EQ(store->batchHandler().batchFillCount, 9);
    // A remote index moves a timer wherever it stood.
    EXPECT_TRUE(store->UpdateParamFromRemote({"store", "unlock_order", "0"}, 1, "\"b\""));
    // Both "b" entries leave the list and a single one goes in at index 0, so the four entries a,
    // b, a, b become b, a, a.
    EXPECT_EQ(store->unlockOrder(), (std::vector<std::string>{"b", "a", "a"}));
}

// With coins before gems, file order and name order agree and cannot be told apart. The reversed
// case decides it: gems comes first in the text, so coins must win with 1, 2, 3.
TEST_F(ConfiguratorFixture, TheLastBatchMemberInTheFileWinsWhateverItsName) {
    const char* coins = R"("coins": {"low_batch_level": 1, "minutes_to_fill": 2,
                                     "batch_fill_count": 3})";
    const char* gems = R"("gems": {"low_batch_level": 7, "minutes_to_fill": 8,
                                   "batch_fill_count": 9})";
    struct Case {
        const char* first;
        const char* second;
        int32_t low, minutes, fill;
    };
    for (const Case& c : {Case{coins, gems, 7, 8, 9}, Case{gems, coins, 1, 2, 3}}) {
        const std::string settings = std::string(R"({"min_spent_no_ads": 1.0, "batch": {)") +
                                     c.first + ", " + c.second + "}}";
        SCOPED_TRACE(settings);
        Make(settings);
        EXPECT_EQ(store->batchHandler().lowBatchLevel, c.low);
        EXPECT_EQ(store->batchHandler().minutesToFill, c.minutes);
        EXPECT_EQ(store->batchHandler().batchFillCount, c.fill);
    }
}

TEST_F(ConfiguratorFixture, ARestartKeepsTimerProgressUnderTheNewConfiguration) {
    Make(R"({"min_spent_no_ads": 1.0, "game_timers": [{"timer": "t", "cooldown": 600,
             "rounds": 2}]})");
    // Uses one of the two rounds, which leaves 1 and starts the cooldown.
    store->GetTimer("t")->ConsumeRound();
    storage->SaveAll();
    Make(R"({"min_spent_no_ads": 1.0, "game_timers": [{"timer": "t", "cooldown": 600,
             "rounds": 3}]})");
    // Fetched again, since Make destroyed the earlier store.
    IGameTimer* t = store->GetTimer("t");
    EXPECT_EQ(t->MaxRounds(true), 3);
    // The saved count of 1 stands. The new maximum of 3 does not hand out the extra round.
    EXPECT_EQ(t->RemainingRounds(), 1);
    // The test clock has not moved, so the whole cooldown is still to run.
    EXPECT_DOUBLE_EQ(t->RemainingTime().count(), 600.0);
}

TEST_F(ConfiguratorFixture, TheShippedCatalogueHasWhatTheGameAsksFor) {
    // If the file cannot be opened, the parser gets an empty stream and throws, which fails the
    // test. The plain JSON type sorts members by name, so the store sees that order and not the
    // file's.
    const nlohmann::json settings = nlohmann::json::parse(std::ifstream(GAME_SETTINGS_JSON));
    Make(settings.at("store").dump());
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const char* id : {"gameOver", "reward0", "reward1", "reward2", "reward3"})
        EXPECT_NE(store->GetTimer(id), nullptr) << id;
    EXPECT_NE(store->GetDaily("daily_gift"), nullptr);
    std::vector<std::string> skus = {"boost.open_vase_continue",
                                     "boost.fusion_common",
                                     "boost.fusion_rare",
                                     "boost.fusion_epic",
                                     "boost.fusion_legendary",
                                     "timer.gameOver",
                                     "ingame.coins1",
                                     "skyrampart.inapp.gems1"};
    // Every avatar's copies, spelt as the game asks for them.
    for (const AvatarKind& kind : AvatarKinds()) {
        skus.push_back(std::string(ShoppingCart::PARTY_AVATAR_SKU) + kind.name);
        skus.push_back(std::string(ShoppingCart::ORANGE_AVATAR_SKU) + kind.name);
    }
    // Held in one vector so that begin and end in the search below belong to the same list.
    const std::vector<std::string> all = store->GetAllSkus();
    for (const std::string& sku : skus)
        EXPECT_NE(std::find(all.begin(), all.end(), sku), all.end()) << sku;
    // Comes last so that a warning logged by the lookups above counts too.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}
