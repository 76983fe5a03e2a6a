/*
 * Checks how texts sent by the platform become typed values, events and calls into the game. The
 * first tests parse JSON straight into message objects. The fixture's tests give a handler name
 * and a text to HandleMessage, or post them to the queue and step the engine, and record what
 * follows in call order. The events and the Services instance are static, so a test that makes an
 * engine has to clear both at its end.
 */
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "platform/MessageQueue.h"
#include "services/PlatformMessages.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

namespace fs = std::filesystem;
using namespace MarrowgateUtils;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A platform-services object on a bare engine; its hub never gets far enough to matter, as the
// tests step a frame or two.
struct PlatformFixture : ::testing::Test {
    TempDir temp{"tower-crew-platform"};
    // Initialised from temp, so it has to stay declared after it: members are set up in
    // declaration order.
    fs::path dir = temp.path;
    // Held by pointer so that TearDown can destroy it before the Services instance goes.
    std::unique_ptr<engine::Engine> engine;
    PlatformServices* ps = nullptr;
    // Shared by the callbacks of a test, so one comparison shows both what was called and in which
    // sequence.
    std::vector<std::string> order;

    void SetUp() override {
        engine = std::make_unique<engine::Engine>();
        // Both data paths are set before the component exists, so it can't start with paths left
        // by an earlier test.
        engine::Application::SetPersistentDataPath(dir.string());
        engine::Application::SetStreamingAssetsPath(dir.string());
        ps = engine::GameObject::Create(PlatformServices::OBJECT_NAME)
                 ->AddComponent<PlatformServices>();
    }
    void TearDown() override {
        engine->Shutdown();
        engine.reset();
        Services::DestroyInstance();
        // Listeners capture locals of the test body by reference, and those are gone by now; a
        // listener left registered would write through dead references when another test raises
        // its event.
        PlatformServices::ResetStaticEvents();
    }
};

// Every field type the parser knows, to show the conversions.
struct AllTypes final : PlatformMessage {
    // Init is called in the body of this final class. By then the defaults are in place and can't
    // overwrite parsed values, and virtual calls reach the overrides below, which they would not
    // from the base constructor.
    explicit AllTypes(const std::string& text) { Init(text); }
    int32_t i = 0;
    int64_t l = 0;
    float f = 0;
    double d = 0;
    std::string s;
    bool b = false;

protected:
    const char* TypeName() const override { return "AllTypes"; }
    std::vector<Field> Fields() override {
        // Ties a JSON member name to the address its value is written to; a field left out here
        // would keep its default.
        return {{"i", &i}, {"l", &l}, {"f", &f}, {"d", &d}, {"s", &s}, {"b", &b}};
    }
};

} // namespace

TEST(PlatformMessageTest, ParseDataConvertsEachMemberToItsFieldType) {
    struct Case {
        const char* json;
        bool valid;
        int32_t i = 0;
        int64_t l = 0;
        double d = 0;
        const char* s = "";
        bool b = false;
    };
    // The columns after the text are valid, i, l, d, s and b, and a row stops where the rest are
    // defaults. The number 4294967296 is 2^32: the 64-bit l takes it, while the 32-bit i refuses
    // it and with it the whole message.
    const Case cases[] = {
        {R"({"i": 7, "l": 4294967296, "d": 2.25, "s": "x", "b": true})", true, 7, 4294967296LL,
         2.25, "x", true},
        {R"({"i": 2.5})", true, 2}, // halves go to even
        {R"({"i": 3.5})", true, 4},
        {R"({"i": -2.5})", true, -2},
        {R"({"i": " 42 ", "d": "-1.5"})", true, 42, 0, -1.5},
        {R"({"i": true})", true, 1},
        {R"({"s": 12})", true, 0, 0, 0, "12"},
        {R"({"s": false})", true, 0, 0, 0, "False"},
        {R"({"b": 2})", true, 0, 0, 0, "", true},
        {R"({"b": 0})", true},
        {R"({"b": " TRUE "})", true, 0, 0, 0, "", true},
        {R"({"i": null, "other": 5})", true}, // null and unknown members leave defaults
        {R"({})", true},
        {R"({"i": 4294967296})", false}, // does not fit 32 bits
        {R"({"i": "4x"})", false},
        {R"({"i": [1]})", false},
        {R"({"b": "yes"})", false},
        {R"({"d": "two"})", false},
        {R"([1, 2])", false},
        {R"(not json)", false},
        {R"("text")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AllTypes m(c.json);
        ASSERT_EQ(m.valid(), c.valid);
        // For a refused message the fields are not compared, so nothing is promised about what
        // they hold.
        if (!c.valid) continue;
        EXPECT_EQ(m.i, c.i);
        EXPECT_EQ(m.l, c.l);
        EXPECT_DOUBLE_EQ(m.d, c.d);
        EXPECT_EQ(m.s, c.s);
        EXPECT_EQ(m.b, c.b);
    }
}

TEST(PlatformMessageTest, GameStateLoadWithOnlyDataHasNoPlayTimeAndPrintsAsReceived) {
    MessageGameStateLoad m(R"({"data":"blob"})");
    ASSERT_TRUE(m.valid());
    EXPECT_EQ(m.playtime, 0);
    EXPECT_EQ(m.data, "blob");
    // The received text follows the type name unchanged, so the missing play time is not printed
    // as 0.
    EXPECT_EQ(m.ToString(), R"(MarrowgateUtils.MessageGameStateLoad {"data":"blob"})");
}

TEST(PlatformMessageTest, LeaderboardScoresAcceptOnlyWellFormedRows) {
    struct Case {
        const char* json;
        bool valid;
        std::vector<std::pair<int32_t, bool>> rankAndSelf;
    };
    // A row needs a whole-number rank, and a name that may be null but not absent. Rank as the
    // text "1" is refused here, though AllTypes takes " 42 " for an integer. The self member is
    // looser: 1, true and "false" are read, and a missing one means false.
    const Case cases[] = {
        {R"({"leaderboard":"lb","scores":[]})", true, {}},
        {R"({"leaderboard":"lb","scores":[
            {"rank":1,"name":"a","score":30,"self":1},
            {"rank":2,"name":null,"score":20},
            {"rank":3,"name":"c","score":10,"self":"false"},
            {"rank":4,"name":"d","score":5,"self":true}]})",
         true,
         {{1, true}, {2, false}, {3, false}, {4, true}}},
        {R"({"scores":[]})", false, {}},
        {R"({"leaderboard":"lb"})", false, {}},
        {R"({"leaderboard":"lb","scores":{}})", false, {}},
        {R"({"leaderboard":"lb","scores":[{"rank":1.5,"name":"a","score":1}]})", false, {}},
        {R"({"leaderboard":"lb","scores":[{"rank":"1","name":"a","score":1}]})", false, {}},
        {R"({"leaderboard":"lb","scores":[{"rank":1,"score":1}]})", false, {}},
        {R"({"leaderboard":"lb","scores":[{"rank":1,"name":"a","score":1,"self":"maybe"}]})",
         false,
         {}},
        {R"([])", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        MessageLeaderboardScores m(c.json);
        ASSERT_EQ(m.valid(), c.valid);
        if (!c.valid) {
            // One malformed row refuses the message, and no rows are kept from it.
            EXPECT_TRUE(m.scores.empty());
            continue;
        }
        EXPECT_EQ(m.leaderboard, "lb");
        ASSERT_EQ(m.scores.size(), c.rankAndSelf.size());
        for (size_t i = 0; i < m.scores.size(); ++i) {
            EXPECT_EQ(m.scores[i].rank, c.rankAndSelf[i].first);
            EXPECT_EQ(m.scores[i].self, c.rankAndSelf[i].second);
            EXPECT_EQ(m.scores[i].picture, nullptr);
        }
    }
}

TEST(PlatformMessageTest, LeaderboardScoresTruncateWideNumbersAndLookUpPictures) {
    std::vector<std::string> asked;
    auto pictures = [&](const std::string& fbid) {
        asked.push_back(fbid);
        return std::shared_ptr<engine::Sprite>();
    };
    MessageLeaderboardScores m(
        R"({"leaderboard":"lb","scores":[{"rank":1,"name":"a","score":4294967297,"fbid":"42"},
                                         {"rank":2,"name":"b","score":3}]})",
        pictures);
    ASSERT_TRUE(m.valid());
    // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
    EXPECT_EQ(m.scores[0].score, 1);
    EXPECT_EQ(asked, std::vector<std::string>{"42"}); // the row without "fbid" asks nothing
}

TEST_F(PlatformFixture, PurchaseSuccessIsRaisedBeforeTheStoreRecordsIt) {
    // Replacing the target records the arguments the handler passes; a failed purchase must not
    // reach it.
    ps->targets.addToPurchasedList = [&](const std::string& sku, bool forced) {
        order.push_back("record " + sku + (forced ? " forced" : ""));
    };
    PlatformServices::OnPurchaseSuccess.AddListener(
        [&](const std::string& sku) { order.push_back("success " + sku); });
    PlatformServices::OnPurchaseFailed.AddListener(
        [&](const std::string& sku) { order.push_back("failed " + sku); });

    ps->HandleMessage("SendPurchaseSuccess", "gems1");
    ps->HandleMessage("SendPurchaseFailed", "gems2");
    EXPECT_EQ(order,
              (std::vector<std::string>{"success gems1", "record gems1 forced", "failed gems2"}));
}

TEST_F(PlatformFixture, AdStartRaisesBeforePausingAndAdEndResumesBeforeRaising) {
    Services::GetInstance().SetPauseGame([&] { order.push_back("pause"); });
    Services::GetInstance().SetResumeGame([&] { order.push_back("resume"); });
    PlatformServices::OnAdStarted.AddListener([&] { order.push_back("started"); });
    PlatformServices::OnAdEnded.AddListener([&] { order.push_back("ended"); });
    ps->HandleMessage("SendAdStarted", "");
    ps->HandleMessage("SendAdEnded", "");
    // The events enclose the pause: listeners of both run while the game is not paused.
    EXPECT_EQ(order, (std::vector<std::string>{"started", "pause", "resume", "ended"}));
}

TEST_F(PlatformFixture, AccountUpdateReachesTheHubBeforeTheEvent) {
    ps->targets.gameServicesAccountChange = [&] { order.push_back("hub"); };
    PlatformServices::OnGameServicesAccountUpdate.AddListener([&] { order.push_back("event"); });
    ps->HandleMessage("SendGameServicesAccountUpdate", "ignored");
    EXPECT_EQ(order, (std::vector<std::string>{"hub", "event"}));
}

TEST_F(PlatformFixture, LeaderboardMessagesRaiseTheirRowsAndMalformedOnesNothing) {
    std::vector<std::pair<std::string, size_t>> raised;
    PlatformServices::OnLeaderboardScores.AddListener(
        [&](const std::string& lb, const std::vector<PlayerScore>& rows) {
            raised.emplace_back(lb, rows.size());
        });
    ps->HandleMessage("SendLeaderboardScores", R"({"leaderboard":"a","scores":[]})");
    ps->HandleMessage("SendLeaderboardScores",
                      R"({"leaderboard":"b","scores":[{"rank":1,"name":"x","score":2}]})");
    ps->HandleMessage("SendLeaderboardScores", R"({"leaderboard":"c","scores":[{"rank":1}]})");
    ps->HandleMessage("SendLeaderboardScores", "{");
    // An empty score list is well formed and still raises its event, with 0 rows. Board "c" lacks
    // a name and a score in its row, and "{" does not parse.
    EXPECT_EQ(raised, (std::vector<std::pair<std::string, size_t>>{{"a", 0}, {"b", 1}}));
}

TEST_F(PlatformFixture, GameStateMessagesReachTheCloudLoadOnlyWhenWellFormed) {
    std::vector<std::string> got;
    ps->targets.loadGameStateFromCloud = [&](int64_t ms, const std::string& data) {
        got.push_back(std::to_string(ms) + ":" + data);
    };
    ps->targets.cloudGameStateNotFound = [&] { got.push_back("none"); };
    ps->HandleMessage("SendGameStateLoad", R"({"playtime":1500,"data":"blob"})");
    ps->HandleMessage("SendGameStateLoad", R"({"data":"only"})");
    ps->HandleMessage("SendGameStateLoad", R"({"playtime":"soon","data":"bad"})");
    ps->HandleMessage("SendGameStateNotFound", "");
    // A missing play time counts as 0 and the load goes ahead, but one that is present and not a
    // number drops the message.
    EXPECT_EQ(got, (std::vector<std::string>{"1500:blob", "0:only", "none"}));
}

TEST_F(PlatformFixture, PermissionAnswerIsReadAsABooleanOnlyWhenSomeoneListens) {
    ps->HandleMessage("RequestPermissionsResult", "garbage"); // no handler: only logged
    std::vector<bool> answers;
    PlatformServices::OnRequestPermissionsResult.AddListener([&](bool b) { answers.push_back(b); });
    for (const char* text : {"TRUE", " false ", "garbage", "True"})
        ps->HandleMessage("RequestPermissionsResult", text);
    // Four texts give three answers: "garbage" raises nothing, which keeps it distinct from a
    // refusal.
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
}

TEST_F(PlatformFixture, FaceDataIsAMapOrNone) {
    std::vector<std::string> got;
    // The event is raised even when the data is not an object, with a null pointer, so a listener
    // has to check before reading.
    PlatformServices::OnFaceData.AddListener(
        [&](const nlohmann::json* j) { got.push_back(j != nullptr ? j->dump() : "none"); });
    ps->HandleMessage("SendFaceData", R"({"smile":0.5})");
    ps->HandleMessage("SendFaceData", "[1]");
    EXPECT_EQ(got, (std::vector<std::string>{R"({"smile":0.5})", "none"}));
}

TEST_F(PlatformFixture, QueuedMessagesArriveAtTheNextFrameInOrder) {
    std::vector<std::string> got;
    PlatformServices::OnPurchaseUpdate.AddListener([&](const std::string& sku) {
        got.push_back(sku);
        // Said while handling: waits for the following frame.
        if (sku == "a") platform::MessageQueue::Post("SendPurchaseUpdate", "later");
    });
    platform::MessageQueue::Post("SendPurchaseUpdate", "a");
    // A name without a handler must not hold up the queue: "b", posted after it, still arrives in
    // the same frame.
    platform::MessageQueue::Post("NoSuchHandler", "x");
    platform::MessageQueue::Post("SendPurchaseUpdate", "b");
    EXPECT_TRUE(got.empty());
    engine->Step(kDt);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
    // Had "later" been delivered in the frame that posted it, a handler that posts in reply to its
    // own message could keep that frame from ending.
    engine->Step(kDt);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "later"}));
}

TEST(PlatformQueueTest, MessagesBeforeTheObjectExistsWaitForIt) {
    engine::Engine engine;
    platform::MessageQueue::Post("SendPurchaseUpdate", "early");
    engine.Step(kDt);
    // A frame without a receiver leaves the message in the queue instead of dropping it.
    EXPECT_EQ(platform::MessageQueue::Current().pending(), 1u);
    std::vector<std::string> got;
    PlatformServices::OnPurchaseUpdate.AddListener([&](const std::string& s) { got.push_back(s); });
    engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
    engine.Step(kDt);
    EXPECT_EQ(got, std::vector<std::string>{"early"});
    // The fixture's clean-up done by hand: the listener refers to the local got and must be
    // removed before this function returns.
    engine.Shutdown();
    Services::DestroyInstance();
    PlatformServices::ResetStaticEvents();
}
