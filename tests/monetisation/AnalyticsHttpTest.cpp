/*
 * Drives the analytics driver over real HTTP against a loopback server and checks batching,
 * refusals, timeouts and queue limits. A test queues reports through the driver, then steps engine
 * frames until the queue or the server's post count reaches the wanted state. The server runs on
 * its own thread, so what it records is read under a mutex, and its answer is an atomic that a
 * test can change midway. It records a body before replying, so once the queue has drained the
 * posts can be read without further waiting.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RoutineHost.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "monetisation/AnalyticsMarrowgate.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PersistentStorageLocal.h"

namespace {

using namespace MarrowgateUtils;

// A small HTTP service on the loopback interface that writes down every body posted to it and
// answers each post as told: accepted, refused, or not at all.
class LocalServer {
public:
    enum class Answer { Accept, Refuse, Never };
    std::atomic<Answer> answer{Answer::Accept};

    // The port is left at zero in the bind, so the system picks a free one and getsockname reads
    // it back for Url. The thread starts last, once the socket is listening and port_ is set.
    LocalServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 8);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The shutdown wakes the thread from a blocked accept, which then fails and ends Serve. held_
    // is filled by that thread without a lock, so it is walked after the join.
    ~LocalServer() {
        stopping_ = true;
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        thread_.join();
        for (int c : held_) close(c);
    }
    std::string Url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Returns a copy, so the caller can go through the posts after the lock is released while the
    // server adds more.
    std::vector<nlohmann::json> Posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    size_t PostCount() {
        std::lock_guard lock(mutex_);
        return posts_.size();
    }
    std::string LastContentType() {
        std::lock_guard lock(mutex_);
        return contentType_;
    }

private:
    void Serve() {
        while (!stopping_) {
            const int c = accept(listen_, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buf[4096];
            size_t bodyAt = std::string::npos, length = 0;
            // TCP may deliver the request in pieces, so reading goes on until the blank line is
            // found and the whole body is in. With 150 bytes of headers and a Content-Length of
            // 300 it stops at 450 bytes. A closed connection or an error ends it early.
            while (bodyAt == std::string::npos || request.size() < bodyAt + length) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
                if (bodyAt == std::string::npos && request.find("\r\n\r\n") != std::string::npos) {
                    bodyAt = request.find("\r\n\r\n") + 4;
                    const size_t at = request.find("Content-Length: ");
                    length = at != std::string::npos ? std::stoul(request.substr(at + 16)) : 0;
                }
            }
            {
                std::lock_guard lock(mutex_);
                const size_t at = request.find("Content-Type: ");
                contentType_ = at != std::string::npos
                                   ? request.substr(at + 14, request.find("\r\n", at) - at - 14)
                                   : "";
                // With exceptions turned off, a malformed body becomes a discarded value instead
                // of ending the thread. If the headers never ended, bodyAt is still npos and the
                // min brings it down to the text's length, which gives an empty body.
                posts_.push_back(nlohmann::json::parse(
                    request.substr(std::min(bodyAt, request.size())), nullptr, false));
            }
            const Answer a = answer.load();
            // The socket is kept open because closing it would show the client an ended connection
            // rather than silence.
            if (a == Answer::Never) {
                held_.push_back(c);
                continue;
            }
            const std::string reply =
                a == Answer::Accept
                    ? "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                    : "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            // MSG_NOSIGNAL makes a send to a client that has hung up return an error instead of
            // raising SIGPIPE, which would end the test process.
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(c);
        }
    }

    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<nlohmann::json> posts_;
    std::string contentType_;
    std::vector<int> held_;
};

// Members are destroyed in reverse order, so the driver goes before the storage it points to and
// the server it posts to.
struct HttpDriverFixture : testing::Test {
    engine::Engine engine;
    LocalServer server;
    std::unique_ptr<PersistentStorageGameServices> storage;
    std::unique_ptr<AnalyticsMarrowgate> driver;

    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        storage = std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
        auto* host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
        driver =
            std::make_unique<AnalyticsMarrowgate>(nullptr, nullptr, storage.get(), nullptr, host);
        driver->SetUrls(server.Url("/analytics"), server.Url("/purchases"));
    }
    void TearDown() override { engine.Shutdown(); }
    size_t Queued() const { return driver->memento().analyticsMessages.size(); }
    // Frames until `done` holds; the game never stops for the network, so frames keep coming.
    template <class F>
    bool StepUntil(F done) {
        // The limit turns a condition that never comes true into a failed assertion instead of a
        // hang. The condition is evaluated again after the loop, so it must be repeatable.
        for (int i = 0; i < 2'000'000 && !done(); ++i) engine.Step(1.0f / 60);
        return done();
    }
};

// The launch message has index 0 and event i has index i + 1, so 23 messages leave as 10, 10 and
// 3. Event 21 has index 22, the third entry of the third post.
TEST_F(HttpDriverFixture, QueuedReportsGoOutInBatchesOfTenOneAfterAnother) {
    for (int i = 0; i < 22; ++i) driver->SendEvent("cat", "act", "", i, nullptr);
    ASSERT_EQ(Queued(), 23u); // the launch message and the events
    ASSERT_TRUE(StepUntil([&] { return Queued() == 0; }));
    const std::vector<nlohmann::json> posts = server.Posts();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0]["regs"].size(), 10u);
    EXPECT_EQ(posts[1]["regs"].size(), 10u);
    EXPECT_EQ(posts[2]["regs"].size(), 3u);
    EXPECT_EQ(posts[0]["regs"][0]["type"], "GameLaunch");
    EXPECT_EQ(posts[2]["regs"][2]["value"], 21);
    EXPECT_EQ(server.LastContentType(), "application/json");
}

TEST_F(HttpDriverFixture, ARefusedBatchIsGivenUpAfterAFewTriesAndTheRestGoes) {
    server.answer = LocalServer::Answer::Refuse;
    for (int i = 0; i < 14; ++i) driver->SendEvent("cat", "act", "", i, nullptr);
    ASSERT_TRUE(
        StepUntil([&] { return server.PostCount() == AnalyticsMarrowgate::MAX_REJECTED_POSTS; }));
    // The server counts a post before it replies, so the driver may not have seen the last refusal
    // yet. Of the 15 messages, the launch and 14 events, the first ten are then dropped and 5
    // stay.
    ASSERT_TRUE(StepUntil([&] { return Queued() == 5; }));
    EXPECT_EQ(driver->dropped(), 10);
    server.answer = LocalServer::Answer::Accept;
    ASSERT_TRUE(StepUntil([&] { return Queued() == 0; }));
}

TEST_F(HttpDriverFixture, AServiceThatNeverAnswersKeepsTheMessagesForLater) {
    server.answer = LocalServer::Answer::Never;
    driver->SetRequestTimeout(1);
    driver->AppPause(true);
    // A second post shows that the driver stopped waiting for the first and tried again. The
    // launch and Suspend messages are still queued because neither post was answered.
    ASSERT_TRUE(StepUntil([&] { return server.PostCount() >= 2; }));
    EXPECT_EQ(Queued(), 2u);
    const nlohmann::json suspend = server.Posts()[0]["regs"][1];
    EXPECT_EQ(suspend["type"], "Suspend");
    EXPECT_EQ(suspend.size(), 2u); // the identifier and the type only
}

TEST_F(HttpDriverFixture, QueuesAreBoundedAndCollectionOffQueuesNothing) {
    driver->SetUrls("https://unreachable.invalid/a", "https://unreachable.invalid/p");
    // Together with the launch message, 21 more than the limit are offered. The oldest go first,
    // here the launch and levels 0 to 19, which leaves level 20 at the front.
    for (size_t i = 0; i < AnalyticsMarrowgate::MAX_QUEUED_MESSAGES + 20; ++i)
        driver->LevelStarted(static_cast<int32_t>(i));
    EXPECT_EQ(Queued(), AnalyticsMarrowgate::MAX_QUEUED_MESSAGES);
    EXPECT_EQ(driver->dropped(), 21); // the launch message went first
    EXPECT_NE(driver->memento().analyticsMessages.front().find("\"level\":20"), std::string::npos);

    driver->SetAnalyticsCollectionEnabled(false);
    driver->RegisterPurchase(ProductListing{}, "order", "store", "inapp", "cart", "receipt", "sig");
    EXPECT_TRUE(driver->memento().purchaseMessages.empty());
    driver->SetAnalyticsCollectionEnabled(true);
    driver->RegisterPurchase(ProductListing{}, "order", "store", "inapp", "cart", "receipt", "sig");
    ASSERT_EQ(driver->memento().purchaseMessages.size(), 1u);
    // The word appears nowhere in the stored text, neither as a key nor as the value passed in
    // above.
    EXPECT_EQ(driver->memento().purchaseMessages[0].find("receipt"), std::string::npos);
}

} // namespace
