/*
 * Checks the two Facebook substitutes: one that acts out logins and leaderboards, and one that
 * does nothing. The acting one reports through a message sender, which most tests replace with a
 * recorder to compare handler names and texts. Another test lets the message travel to a real
 * platform-services object in a scene. No frames are stepped, so the results must be there when
 * the call returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "monetisation/Facebook.h"
#include "services/PlatformFactory.h"
#include "services/PlatformServices.h"

namespace {

using namespace MarrowgateUtils;
using nlohmann::json;

struct Sent {
    std::vector<std::pair<std::string, std::string>> messages;
    // The function captures this object's address, so a Sent must outlive the Facebook object
    // using it and must not be moved; tests declare it first.
    platform::MessageSender sender() {
        return [this](const std::string& h, const std::string& t) { messages.emplace_back(h, t); };
    }
};

TEST(FacebookDummyTest, LoginAndLogoutAnnounceTheAccountAtOnce) {
    Sent sent;
    FacebookDummy fb(sent.sender());
    EXPECT_FALSE(fb.IsLoggedIn());
    EXPECT_EQ(fb.GetUserId(), "");

    fb.Login();
    EXPECT_TRUE(fb.IsLoggedIn());
    EXPECT_TRUE(fb.HavePublishPermissions());
    EXPECT_EQ(fb.GetUserId(), "FACEBOOK_ID");

    fb.Logout();
    EXPECT_FALSE(fb.IsLoggedIn());
    EXPECT_FALSE(fb.HavePublishPermissions());
    EXPECT_EQ(fb.GetUserId(), "");

    const std::vector<std::pair<std::string, std::string>> update{
        {"SendFacebookAccountUpdate", ""}, {"SendFacebookAccountUpdate", ""}};
    // Comparing the whole list also shows that the getters called in between sent nothing.
    EXPECT_EQ(sent.messages, update);
}

// Made by a factory, the stand-in tells the scene's platform-services object within the call.
TEST(FacebookDummyTest, TheAccountUpdateReachesThePlatformServicesObjectAtOnce) {
    int updates = 0;
    {
        engine::Engine engine;
        engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
        PlatformServices::OnFacebookAccountUpdate.AddListener([&updates] { ++updates; });
        FacebookDummy fb;
        fb.Login();
        EXPECT_EQ(updates, 1);
        fb.Logout();
        EXPECT_EQ(updates, 2);
        engine.Shutdown();
    }
    // The event is static and would outlive this test, while its listener refers to the local
    // counter, so it is reset before the counter goes out of scope.
    PlatformServices::ResetStaticEvents();
}

TEST(FacebookDummyTest, MadeUpFriendsAreRankedHighestFirstWithOneSelf) {
    engine::Engine engine; // the random scores come from the engine's source
    engine::Random::InitState(7);
    // Pairs of requested and expected row counts. Three fixed rows are always made, so a request
    // for 0 still gives 3, while 8 gives those three and five random ones.
    const std::vector<std::pair<int32_t, size_t>> cases{{0, 3}, {3, 3}, {4, 4}, {8, 8}};
    for (const auto& [maxResults, rowCount] : cases) {
        SCOPED_TRACE(maxResults);
        Sent sent;
        FacebookDummy fb(sent.sender());
        fb.GetLeaderboardScores(maxResults);
        ASSERT_EQ(sent.messages.size(), 1u);
        EXPECT_EQ(sent.messages[0].first, "SendLeaderboardScores");
        const json board = json::parse(sent.messages[0].second);
        EXPECT_EQ(board["leaderboard"], "leaderboard.facebook");
        const json& rows = board["scores"];
        ASSERT_EQ(rows.size(), rowCount);
        EXPECT_EQ(rows[0]["score"], 999999999);
        EXPECT_EQ(rows[2]["score"], 999999977);
        EXPECT_EQ(rows[2]["self"], true);
        int selves = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]["rank"], i + 1);
            EXPECT_FALSE(rows[i].contains("fbid"));
            if (i > 0) {
                EXPECT_GE(rows[i - 1]["score"], rows[i]["score"]);
            }
            // From the fourth row on, scores are random between 1 and 999, far below the fixed
            // ones, so the player's own row stays third for any seed.
            if (i >= 3) {
                EXPECT_GE(rows[i]["score"], 1);
                EXPECT_LE(rows[i]["score"], 999);
            }
            // Rows may leave out the self flag, so a missing one counts as false.
            selves += rows[i].value("self", false) ? 1 : 0;
        }
        EXPECT_EQ(selves, 1);
    }
}

TEST(FacebookNullTest, NeverLogsInAndAnswersNothing) {
    FacebookNull fb;
    fb.Login();
    EXPECT_FALSE(fb.IsLoggedIn());
    EXPECT_FALSE(fb.HavePublishPermissions());
    // A fixed id comes back even though nobody is logged in, unlike the other substitute, whose id
    // is empty then. Callers should go by IsLoggedIn and not by the id.
    EXPECT_EQ(fb.GetUserId(), "FACEBOOK_USER_ID");
    EXPECT_EQ(fb.GetProfilePicture("friend"), nullptr);
    EXPECT_TRUE(fb.UpdateParamFromRemote({"facebook", "x"}, 1, "y"));
    EXPECT_EQ(fb.GetPublicInterface(), &fb);
}

TEST(PlatformFactoryDummyTest, MakesTheSocialStandIn) {
    PlatformFactoryDummy factory;
    const auto fb = factory.NewFacebook();
    // The factory returns an interface pointer, so the cast is what shows which concrete class it
    // made.
    EXPECT_NE(dynamic_cast<FacebookDummy*>(fb.get()), nullptr);
}

} // namespace
