/*
 * Runs a social-network service over a desktop SDK that takes its account from a JSON file in a
 * temporary directory. Tests that need an account write the file first, then log in, call the
 * service, and check the messages captured in the fixture or the score and events held by the SDK.
 * Announcements are delayed, so they show up only after the engine has been stepped by hand. The
 * picture test adds a small HTTP server on its own thread to see the raw request.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RoutineHost.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "monetisation/Facebook.h"
#include "platform/SocialSdk.h"
#include "tests/support/TempDir.h"

namespace {

using namespace MarrowgateUtils;
using nlohmann::json;

struct Message {
    std::string handler;
    std::string text;
};

// The service over the desktop SDK on a social account written by the test.
struct SocialFixture : testing::Test {
    engine::Engine engine;
    TempDir dir;
    std::vector<Message> sent;
    // Not owned: it points into the SDK held by the service, so it is valid only until Fresh or
    // TearDown replaces or resets that service.
    platform::DesktopSocialSdk* sdk = nullptr;
    std::unique_ptr<FacebookSdkService> service;

    RoutineHost* host = nullptr;

    void SetUp() override {
        engine::Application::SetPersistentDataPath(dir.path.string());
        host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
        Fresh();
    }
    // A new service and SDK, as a new run of the game has them.
    void Fresh() {
        // Without this, counts and LastScores would also see messages of the previous service.
        sent.clear();
        auto made = std::make_unique<platform::DesktopSocialSdk>(dir.path.string());
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr null.
        sdk = made.get();
        service = std::make_unique<FacebookSdkService>(
            std::move(made),
            FacebookSdkService::Host{[this](const std::string& h, const std::string& t) {
                                         sent.push_back({h, t});
                                     },
                                     host});
    }
    void TearDown() override {
        // The service holds a pointer to the host component, so it goes while the engine is still
        // running.
        service.reset();
        engine.Shutdown();
    }
    // The stream is a temporary, so the file is closed and complete when the statement ends and a
    // Login right after it can read it. A second call overwrites the account. The player's id is
    // "me" whatever the name.
    void WriteAccount(const json& friends, const std::string& playerName = "Me") {
        std::ofstream(dir.File("social.json"))
            << json{{"player", {{"id", "me"}, {"name", playerName}}}, {"friends", friends}}.dump();
    }
    // Runs whole frames of 1/60 s until at least s seconds are covered. Callers pass 1.1 to get
    // clearly past a delay of one second.
    void Seconds(float s) {
        for (float t = 0; t < s; t += 1.0f / 60) engine.Step(1.0f / 60);
    }
    size_t Count(const std::string& handler) const {
        size_t n = 0;
        for (const Message& m : sent) n += m.handler == handler ? 1 : 0;
        return n;
    }
    // Searches from the back, so the newest scores message wins. With none it gives a JSON null,
    // and a test then fails on its own expectations.
    json LastScores() const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->handler == "SendLeaderboardScores") return json::parse(it->text);
        return nullptr;
    }
};

// Ids follow the position: {90, 80} gives f0 with 90 and f1 with 80. Starting from an explicit
// array makes an empty input an empty list and not null.
json Friends(const std::vector<int>& bests) {
    json list = json::array();
    for (size_t i = 0; i < bests.size(); ++i)
        list.push_back({{"id", "f" + std::to_string(i)},
                        {"name", "Friend " + std::to_string(i)},
                        {"best", bests[i]}});
    return list;
}

TEST_F(SocialFixture, ALoginCountsOnceThePermissionsAreReadAndAnnouncesItASecondLater) {
    WriteAccount(Friends({10}));
    EXPECT_FALSE(service->IsLoggedIn());
    service->Login();
    // The login is already complete here without a single frame; only the announcement checked
    // below has to wait for frames.
    EXPECT_TRUE(service->IsLoggedIn());
    EXPECT_EQ(service->GetUserId(), "me");
    EXPECT_EQ(Count("SendFacebookAccountUpdate"), 0u);
    Seconds(1.1f);
    EXPECT_EQ(Count("SendFacebookAccountUpdate"), 1u);

    service->Logout();
    EXPECT_FALSE(service->IsLoggedIn());
    EXPECT_TRUE(service->GetPermissions().empty());
    EXPECT_FALSE(service->permissions.empty()); // kept, but not counted while logged out
    Seconds(1.1f);
    EXPECT_EQ(Count("SendFacebookAccountUpdate"), 2u);
}

TEST_F(SocialFixture, WithoutAnAccountFileTheLoginFailsAndStillAnnouncesTheAccount) {
    service->Login();
    EXPECT_FALSE(service->IsLoggedIn());
    Seconds(1.1f);
    EXPECT_EQ(Count("SendFacebookAccountUpdate"), 1u);
    // A request made while logged out is still answered, with an empty list under the usual
    // leaderboard name.
    service->GetLeaderboardScores(5);
    EXPECT_EQ(LastScores(),
              json({{"leaderboard", "leaderboard.facebook"}, {"scores", json::array()}}));
}

// Rows of the friends' list: which positions of the network's answer go out.
TEST_F(SocialFixture, TheScoresMessageKeepsTheFirstRowsAndThePlayersOwnWhereverItStands) {
    struct Case {
        const char* name;
        std::vector<int> friends; // the player's network score is 0 unless submitted
        int playerScore;          // submitted first; -1: none
        int maxResults;
        std::vector<int> ranks;
        int selfRank;
    };
    // In the first case the network order is 90, 80, 50, 10, and so on, so the player is third and
    // the first five rows suffice. In the second the player's 0 ranks eighth, so four rows go out
    // and the own row takes the fifth place. Asking for no rows still sends the own one.
    const std::vector<Case> cases{
        {"own third of eight", {90, 80, 10, 9, 8, 7, 6}, 50, 5, {1, 2, 3, 4, 5}, 3},
        {"own last of eight", {90, 80, 70, 60, 50, 40, 30}, -1, 5, {1, 2, 3, 4, 8}, 8},
        {"own fifth", {90, 80, 70, 60, 2, 1}, 50, 5, {1, 2, 3, 4, 5}, 5},
        {"no rows asked", {90, 80}, -1, 0, {3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service per case keeps the permission added below, and the messages already sent,
        // out of the next case.
        Fresh();
        WriteAccount(Friends(c.friends));
        service->Login();
        if (c.playerScore >= 0) {
            // Added by hand because SubmitScore sends nothing without publishing permission; this
            // avoids running frames for the permission request.
            service->permissions.push_back("publish_actions");
            service->SubmitScore(c.playerScore);
        }
        service->GetLeaderboardScores(c.maxResults);
        const json scores = LastScores()["scores"];
        std::vector<int> ranks;
        // Stays -1 when no row is marked as the player's, so a missing own row fails the
        // comparison.
        int selfRank = -1;
        for (const json& row : scores) {
            ranks.push_back(row["rank"].get<int>());
            if (row["self"].get<bool>()) selfRank = row["rank"].get<int>();
        }
        EXPECT_EQ(ranks, c.ranks);
        EXPECT_EQ(selfRank, c.selfRank);
    }
}

// The player is matched by id: a friend named like the player, or named "YOU", is a friend.
TEST_F(SocialFixture, TheOwnRowIsFoundByIdNeverByName) {
    WriteAccount(json::array({{{"id", "f1"}, {"name", "Me"}, {"best", 40}},
                              {{"id", "f2"}, {"name", "YOU"}, {"best", 30}}}),
                 "Me");
    service->Login();
    service->GetLeaderboardScores(5);
    const json scores = LastScores()["scores"];
    // The lines below index three rows, so a shorter list has to stop the test here. The player's
    // 0 ranks behind 40 and 30.
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0]["fbid"], "f1");
    EXPECT_FALSE(scores[0]["self"].get<bool>());
    EXPECT_FALSE(scores[1]["self"].get<bool>());
    EXPECT_EQ(scores[2]["fbid"], "me");
    EXPECT_TRUE(scores[2]["self"].get<bool>());
}

TEST_F(SocialFixture, AScoreGoesOutOnlyWithPublishingAndOnlyWhenHigherThanTheStoredOne) {
    WriteAccount(Friends({}));
    service->Login();
    service->SubmitScore(12);
    EXPECT_FALSE(sdk->storedScore()); // no publishing permission yet
    service->AskPublishPermissions();
    Seconds(1.1f);
    ASSERT_TRUE(service->HavePublishPermissions());
    // The rows build on each other. Submitting 0 leaves a stored 0 where there was no score at
    // all, 12 raises it, 7 is lower and leaves 12, and a repeated 12 changes nothing.
    for (const auto& [submitted, stored] :
         std::vector<std::pair<int, int>>{{0, 0}, {12, 12}, {7, 12}, {12, 12}}) {
        service->SubmitScore(submitted);
        EXPECT_EQ(sdk->storedScore(), stored) << submitted;
    }
}

TEST_F(SocialFixture, PicturesComeFromTheAccountFilesOnceAndCopiesWhileLoggedOut) {
    WriteAccount(
        json::array({{{"id", "f1"}, {"name", "Ana"}, {"best", 4}, {"picture", "ana.png"}}}));
    const auto out1 = service->GetProfilePicture("f1");
    const auto out2 = service->GetProfilePicture("f1");
    EXPECT_NE(out1, out2); // logged out: each call its own copy of the default
    EXPECT_EQ(out1->shape, engine::SpriteShape::Ellipse);

    // The file must exist before the picture is asked for. Its content is no real image: the test
    // looks only at the shape and the path.
    std::ofstream(dir.File("ana.png")) << "png";
    service->Login();
    const auto in1 = service->GetProfilePicture("f1");
    // Logged in, the second call returns the very same object, so all users of a picture share it.
    EXPECT_EQ(service->GetProfilePicture("f1"), in1);
    EXPECT_EQ(in1->shape, engine::SpriteShape::Image);
    EXPECT_EQ(in1->imagePath, dir.File("ana.png"));
}

TEST_F(SocialFixture, AppEventsPassIntegersAsNumbersAndLeaveEmptyTextsOut) {
    // Surrounding blanks do not stop " 12 " from becoming the number 12, while "12a" stays a text.
    // The "label" entry here wins over the "L" argument, the empty second argument leaves no key,
    // and the value argument "0" goes out as a text.
    const std::map<std::string, std::string> extra{{"a", " 12 "}, {"b", "12a"}, {"label", "L2"}};
    service->LogAppEvent("cat", "", "L", "0", &extra);
    ASSERT_FALSE(sdk->events().empty());
    EXPECT_EQ(sdk->events().back(), R"(cat 1.000000 {"a":12,"b":"12a","label":"L2","value":"0"})");
}

TEST_F(SocialFixture, RemoteTextsReplaceOnlyTheirOwnFieldAndOnlyWithAText) {
    struct Case {
        std::vector<std::string> path;
        std::string value;
        bool taken;
        std::string userFields;
    };
    // All cases run on one service, so each refused value must leave the text set by the first.
    // That one is accepted although its path goes on after the field name; a number, a null, a
    // path that ends before a field and an unknown field are refused.
    const std::vector<Case> cases{
        {{"facebook", "user_fields", "extra"}, R"("id,name,picture")", true, "id,name,picture"},
        {{"facebook", "user_fields"}, "12", false, "id,name,picture"},
        {{"facebook", "user_fields"}, "null", false, "id,name,picture"},
        {{"facebook"}, R"("id")", false, "id,name,picture"},
        {{"facebook", "unknown"}, R"("id")", false, "id,name,picture"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service->UpdateParamFromRemote(c.path, 1, c.value), c.taken) << c.value;
        EXPECT_EQ(service->userFields, c.userFields) << c.value;
    }
}

// A loopback HTTP service that keeps the request line and headers of every GET it answers.
class PictureServer {
public:
    PictureServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which lets bind choose a free one, so parallel runs do not collide.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 4);
        socklen_t len = sizeof addr;
        // Reads back the port chosen by bind, which Url needs.
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket already listens: a client that connects before the first
        // accept waits in the queue.
        thread_ = std::thread([this] { Serve(); });
    }
    ~PictureServer() {
        // Wakes the thread blocked in accept, which then fails and ends Serve. Without it the join
        // below could wait for ever.
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Returns a copy made under the lock, because the server thread may append at any moment.
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        for (;;) {
            const int c = accept(listen_, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buf[2048];
            // The request may arrive in pieces, so it reads on until the blank line that ends the
            // headers. No body is read, which is enough for a GET.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            {
                // Stored before the reply goes out, so a client that has its picture is sure to
                // find its request in Requests().
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\npng";
            // MSG_NOSIGNAL keeps a client that has hung up from killing the test process with
            // SIGPIPE.
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(c);
        }
    }
    int listen_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

TEST_F(SocialFixture, ThePictureRequestCarriesTheTokenInAHeaderNeverInTheAddress) {
    PictureServer server;
    service->graphUrl = server.Url();
    WriteAccount(Friends({5}));
    service->Login();
    // This id is not in the account file, so the picture has to come over HTTP. The slash and the
    // blank in it show the escaping: they must arrive as %2F and %20.
    const auto tex = service->GetProfilePicture("f/0 x");
    // The texture is filled in place while frames run. The limit on the steps makes an unanswered
    // request fail the test and not hang it.
    for (int i = 0; i < 100000 && tex->shape != engine::SpriteShape::Image; ++i)
        engine.Step(1.0f / 60);
    ASSERT_EQ(tex->shape, engine::SpriteShape::Image);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Cuts off the headers, so the token can be looked for in the address alone.
    const std::string line = requests[0].substr(0, requests[0].find("\r\n"));
    EXPECT_EQ(line, "GET /f%2F0%20x/picture?width=128&height=128 HTTP/1.1");
    EXPECT_EQ(line.find(platform::DesktopSocialSdk::ACCESS_TOKEN), std::string::npos);
    EXPECT_NE(requests[0].find(std::string("Authorization: Bearer ") +
                               platform::DesktopSocialSdk::ACCESS_TOKEN),
              std::string::npos);
}

} // namespace
