#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "services/Services.h"
#include "tests/services/SignedAssets.h"

namespace {

using namespace MarrowgateUtils;

// A loopback HTTP service that answers every request with one status and writes down each
// request's first line and body.
class StatusServer {
public:
    explicit StatusServer(int status) : status_(status) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed sin_port asks the system for a free port, so two servers can run in one test;
        // getsockname below reads back the port it chose, which Url() then uses.
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 8);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started in the body, not in the initialiser list: mutex_ and requests_ are declared
        // after thread_ and must exist before Serve() touches them. A client that connects before
        // the thread reaches accept waits in the backlog.
        thread_ = std::thread([this] { Serve(); });
    }
    // The shutdown makes a blocked accept fail, which is what ends Serve(). The join has to come
    // before the members go, because the thread uses them and destroying a joinable std::thread
    // terminates the process.
    ~StatusServer() {
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    struct Request {
        std::string line;
        std::string contentType;
        std::string body;
    };
    std::vector<Request> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        for (;;) {
            const int c = accept(listen_, nullptr, nullptr);
            if (c < 0) return;
            std::string in;
            char buf[4096];
            size_t bodyAt = std::string::npos, length = 0;
            // A request may arrive in several pieces, so reading goes on until the blank line is
            // found and the announced body is complete. With 100 bytes up to the end of the blank
            // line and a body of 7, bodyAt is 100 and the loop ends once 107 bytes are in. A
            // client that hangs up early ends it too.
            while (bodyAt == std::string::npos || in.size() < bodyAt + length) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                in.append(buf, static_cast<size_t>(n));
                if (bodyAt == std::string::npos && in.find("\r\n\r\n") != std::string::npos) {
                    bodyAt = in.find("\r\n\r\n") + 4;
                    const size_t at = in.find("Content-Length: ");
                    // 16 is the length of "Content-Length: ". Without that header the length is 0,
                    // so a plain GET is complete at its blank line.
                    length = at != std::string::npos ? std::stoul(in.substr(at + 16)) : 0;
                }
            }
            Request r;
            r.line = in.substr(0, in.find("\r\n"));
            const size_t at = in.find("Content-Type: ");
            if (at != std::string::npos)
                r.contentType = in.substr(at + 14, in.find("\r\n", at) - at - 14);
            // If the headers never ended, bodyAt is still npos; substr throws for a start past the
            // end, so it is clamped and the body comes out empty.
            r.body = in.substr(std::min(bodyAt, in.size()));
            {
                // Recorded before the reply is sent, so a test that has seen its answer finds the
                // request in the list.
                std::lock_guard lock(mutex_);
                requests_.push_back(std::move(r));
            }
            const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                      " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            // MSG_NOSIGNAL turns a client that has gone away into a failed send instead of a
            // SIGPIPE, which would end the test process.
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(c);
        }
    }

    int status_;
    int listen_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Request> requests_;
};

// A port on which nothing listens: bound, then closed.
std::string RefusingUrl() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
}

// Members are destroyed in reverse order, so the engine goes before the folder it was pointed at.
struct ServicesNetworkFixture : testing::Test {
    SignedAssets assets;
    engine::Engine engine;
    std::vector<std::string> logs;
    engine::Debug::Sink previousSink;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        previousSink = engine::Debug::SetSink(
            [this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
        assets.Sign(
            "settings",
            R"({"store": {"min_spent_no_ads": 1.0}, "adnetwork": {"min_ad_interval": 60}})");
        engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
    }
    void TearDown() override {
        // The sink captures this fixture, so it is put back before the fixture dies, but last, so
        // that lines logged during the shutdown still land in logs.
        engine.Shutdown();
        Services::DestroyInstance();
        engine::Debug::SetSink(std::move(previousSink));
    }
    // Frames until `done` holds; the game never stops for the network, so frames keep coming.
    template <class F>
    bool StepUntil(F done) {
        // The network runs in real time, not in game time, so the limit is a large number of
        // frames. Reaching it makes the caller's assertion fail instead of hanging the run.
        for (int i = 0; i < 2'000'000 && !done(); ++i) engine.Step(1.0f / 60);
        return done();
    }
    bool Logged(const std::string& line) const {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
    bool LoggedPart(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(ServicesNetworkFixture, TheConnectionCheckSaysWhetherTheProbeFinishedWithoutError) {
    StatusServer up(200), failing(503);
    const struct {
        std::string probe;
        bool reached;
    } cases[] = {
        {up.Url("/probe"), true},       {failing.Url("/probe"), false}, {RefusingUrl(), false},
        {"http://example.com/", false}, // plain http off this machine is never asked
        {"ftp://127.0.0.1/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probe);
        // Empty means no answer yet, which a plain bool could not tell from a false answer. The
        // callback writes to this local, so the loop waits for it before going on to the next
        // case.
        std::optional<bool> answer;
        Services::GetInstance().SetInternetProbeURL(c.probe);
        Services::GetInstance().CheckInternetConnection([&](bool ok) { answer = ok; });
        ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.reached);
    }
    ASSERT_EQ(up.Requests().size(), 1u);
    // rfind from position 0 tests for a prefix; the blank after the path rules out a longer path
    // such as /probe2.
    EXPECT_EQ(up.Requests()[0].line.rfind("GET /probe ", 0), 0u);
}

TEST_F(ServicesNetworkFixture, PostJsonLogsTheAnswersCodeOrTheError) {
    StatusServer accepting(201), refusing(400);
    const struct {
        std::string url;
        std::string logged;
    } cases[] = {
        {accepting.Url("/in"), "[PostJson] responseCode: 201"},
        {refusing.Url("/in"), "[PostJson] error: HTTP 400"},
        {"http://example.com/in", "[PostJson] error: not an https address"},
    };
    auto* host = engine::FindObjectOfType<PlatformServices>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Lines from the start-up or the case before must not satisfy this case's check.
        logs.clear();
        // PostJson is static and has no object to run on, so the scene component runs its routine
        // and the handle tells when it has ended.
        engine::RoutineHandle post = host->StartRoutine(Services::PostJson(c.url, R"({"a":1})"));
        ASSERT_TRUE(StepUntil([&] { return !post.IsRunning(); }));
        EXPECT_TRUE(Logged(c.logged));
    }
    ASSERT_EQ(accepting.Requests().size(), 1u);
    EXPECT_EQ(accepting.Requests()[0].line.rfind("POST /in ", 0), 0u);
    EXPECT_EQ(accepting.Requests()[0].contentType, "application/json");
    EXPECT_EQ(accepting.Requests()[0].body, R"({"a":1})");
}

TEST_F(ServicesNetworkFixture, TheAttributionUploadGoesOnlyForASearchAdsPlayerAndHidesItsToken) {
    StatusServer collector(200);
    // Forty equal letters will not turn up in a log line by chance, so finding them there means
    // that the token leaked.
    const std::string token(40, 'k');
    Services::GetInstance().SetSearchAdsUpload(collector.Url("/apple/searchads"), token);
    const std::filesystem::path file = assets.dir / "JSON" / "sAdsResponse.json";

    Services::GetInstance().SendSearchAdsJsonToSheetAsync();
    ASSERT_TRUE(StepUntil([&] { return LoggedPart("not sending anything"); }));
    EXPECT_TRUE(Logged("[AppleSearchAds] SendSearchAdsJsonToSheet->Didn't come from "
                       "AppleSearchAds, not sending anything"));
    EXPECT_TRUE(collector.Requests().empty());

    // An ofstream does not create missing folders; without this the attribution file would
    // silently not be written.
    std::filesystem::create_directories(file.parent_path());
    const std::string attribution = R"({"Version3.1":{"iad-attribution":"true"}})";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // upload looks for it.
    std::ofstream(file) << attribution;
    logs.clear();
    Services::GetInstance().SendSearchAdsJsonToSheetAsync();
    ASSERT_TRUE(StepUntil([&] { return LoggedPart("[PostJson]"); }));
    EXPECT_TRUE(Logged("[PostJson] responseCode: 200"));
    EXPECT_TRUE(Logged("[AppleSearchAds] SendSearchAdsJsonToSheet->Sending json " + file.string() +
                       " to server: " + collector.Url("/apple/searchads")));
    EXPECT_FALSE(LoggedPart(token)) << "the access token is never logged";
    EXPECT_EQ(Services::GetInstance().GetTrafficSource(), "AppleSearchAds");
    ASSERT_EQ(collector.Requests().size(), 1u);
    // The token travels in the query of the request, while the logged address above stops before
    // the query.
    EXPECT_EQ(collector.Requests()[0].line, "POST /apple/searchads?token=" + token + " HTTP/1.1");
    EXPECT_EQ(collector.Requests()[0].body, attribution);
}

} // namespace
