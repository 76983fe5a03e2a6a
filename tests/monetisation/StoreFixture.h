/*
 * Gives store tests a complete store on a bare engine, with a clock the test moves by hand and a
 * scripted billing plugin. Make builds storage, metrics, analytics and store in that order, then
 * runs Setup and Init on the given settings; calling it again acts as a restart over the same
 * saved data. Billing answers travel through the message queue: a frame delivers them to Route,
 * which hands them to the store or to the test platform. Engine warnings and errors land in
 * vectors that stay filled until the test clears them.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "monetisation/Analytics.h"
#include "monetisation/Store.h"
#include "monetisation/StoreAndroid.h"
#include "platform/MessageQueue.h"
#include "platform/StorePlugin.h"
#include "services/GameMetrics.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PlatformMessages.h"
#include "services/PlatformServices.h"
#include "services/TimeKeeper.h"

namespace storetest {

using namespace MarrowgateUtils;
using namespace std::chrono;

constexpr float kDt = 1.0f / 60.0f;

// 2026-03-10 12:00:00 UTC, a Tuesday.
inline TimeKeeper::TimePoint Noon() {
    return TimeKeeper::TimePoint(sys_days(year{2026} / March / 10) + hours(12));
}

// Stands in for the platform-services object: reports purchases as it does (success first to
// its listeners, then into the purchased list) and writes down what it reported.
class TestPlatform final : public engine::Component, public IPlatformServices {
public:
    // Not owned. Null until the first Make, and until then reports are written down but passed on
    // to nobody.
    Store* store = nullptr;
    std::vector<std::string> reports;
    // Balances a success listener saw, as "coins/gems".
    std::vector<std::string> balancesAtSuccess;

    engine::Component* GetSceneScript() override { return this; }
    void SendPurchaseFailed(const std::string& sku) override {
        reports.push_back("failed " + sku);
        if (store != nullptr) store->OnPlatformPurchaseFailed(sku);
    }
    void SendPurchaseSuccess(const std::string& sku) override {
        reports.push_back("success " + sku);
        if (store == nullptr) return;
        // Read before AddToPurchasedList, so the text shows the balances at the moment of the
        // report, coins first, as in "1000/0".
        balancesAtSuccess.push_back(std::to_string(store->GetVCCount("coins")) + "/" +
                                    std::to_string(store->GetVCCount("gems")));
        store->AddToPurchasedList(sku, true);
    }
    // The remaining setters do nothing; Make links the store through the public field instead.
    void SetStore(Store*) override {}
    void SetAdNetwork(AdNetwork*) override {}
    void SetAnalytics(Analytics*) override {}
    void SetRemoteGameDesignParamsHolder(RemoteGameDesignParamsHolder*) override {}
    void SendGameWillRestart() override {}
    void SetFacebook(IFacebookInternal*) override {}
    void SetBackKeyAction(Action) override {}
    Action GetBackKeyAction() const override { return {}; }
    void ResetBackKeyAction() override {}
    void SendFaceData(const std::string&) override {}
};

// A store on a bare engine with a fixed clock, scripted billing whose answers come through the
// platform message queue, real saved records and the player metrics counting spend.
struct StoreFixture : ::testing::Test {
    engine::Engine engine;
    TimeKeeper::TimePoint now = Noon();
    // The store holds raw pointers to the three objects declared before it. Members are destroyed
    // in reverse order, so it goes before they do.
    std::unique_ptr<PersistentStorageGameServices> storage;
    std::unique_ptr<GameMetrics> metrics;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Store> store;
    // Owned by the store through StoreAndroid, so it is valid only until the next Make.
    platform::FakeStore* billing = nullptr;
    TestPlatform* platform = nullptr;
    std::vector<std::string> warnings, errors;
    engine::Debug::Sink previousSink;

    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        // The lambda reads the now field on each call, so a change made by Advance shows at once.
        // It captures this fixture, which is why TearDown has to remove it.
        TimeKeeper::SetClock([this] { return now; });
        TimeKeeper::SetUtcOffset(hours(0));
        previousSink = engine::Debug::SetSink([this](engine::LogType t, std::string_view m) {
            if (t == engine::LogType::Error) errors.emplace_back(m);
            if (t == engine::LogType::Warning) warnings.emplace_back(m);
        });
        platform = engine::GameObject::Create("Platform")->AddComponent<TestPlatform>();
        platform::MessageQueue::Current().SetDispatcher(
            [this](const std::string& handler, const std::string& text) { Route(handler, text); });
    }
    // The store goes first, while engine and clock still work. The log sink is restored last, so
    // messages from the shutdown still reach the vectors.
    void TearDown() override {
        store.reset();
        engine.Shutdown();
        TimeKeeper::SetClock(nullptr);
        TimeKeeper::SetUtcOffset(std::nullopt);
        engine::Debug::SetSink(std::move(previousSink));
    }

    // A fresh run of the game over the same saved data.
    Store& Make(const std::string& settings) {
        // Has to come before the objects below are replaced, because the old store points at them.
        store.reset();
        storage = std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
        metrics = std::make_unique<GameMetrics>(storage.get(), nullptr, nullptr, nullptr);
        analytics = std::make_unique<Analytics>(nullptr, nullptr, metrics.get());
        analytics->RegisterDriver(metrics.get());
        auto plugin = std::make_unique<platform::FakeStore>();
        // Taken before the move, which leaves plugin empty.
        billing = plugin.get();
        store = std::make_unique<Store>(std::make_unique<StoreAndroid>(std::move(plugin)),
                                        storage.get());
        store->SetAnalytics(analytics.get());
        store->SetPlatformServices(platform);
        store->SetGameMetrics(metrics.get());
        platform->store = store.get();
        // Keeps members in the order of the text, which matters where the last one wins.
        const auto section = nlohmann::ordered_json::parse(settings);
        store->Setup(&section, false);
        // Follows Setup, which fills the catalogue Init works on.
        store->Init();
        return *store;
    }

    // What PlatformServices does with each store message.
    void Route(const std::string& handler, const std::string& text) {
        // Messages for other handlers are ignored.
        if (handler == "SendProductActivation")
            store->OnProductActivation(MessageProductActivation(text));
        else if (handler == "SendProductListing")
            store->OnProductListing(MessageProductListing(text));
        else if (handler == "SendPurchaseSuccess")
            platform->SendPurchaseSuccess(text);
        else if (handler == "SendPurchaseFailed")
            platform->SendPurchaseFailed(text);
    }
    void Activation(const nlohmann::json& fields) {
        // Posting only queues the message; the frame after it gets it dispatched before this
        // returns.
        platform::MessageQueue::Post("SendProductActivation", fields.dump());
        Frame();
    }
    void Frame() { engine.Step(kDt); }
    // Moves the clock only and runs no frame.
    void Advance(seconds s) { now += s; }
    // Searches the warnings of the whole test, including those from earlier stores, since Make
    // does not clear them.
    bool Warned(const std::string& part) const {
        for (const std::string& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
    // The balance as the storage holds it on the device, read by a separate run.
    int StoredBalance(const std::string& type) {
        // A second storage object does not share the first one's memory, so a change that was not
        // saved does not show here. A missing record or an unknown currency gives -1, which keeps
        // it apart from a balance of 0.
        PersistentStorageGameServices other(nullptr, std::make_unique<PersistentStorageLocal>());
        if (!other.HasKey(Store::SAVE_KEY)) return -1;
        auto m = other.Load<Store::Memento>(Store::SAVE_KEY, false);
        auto it = m->gems.find(type);
        return it == m->gems.end() ? -1 : it->second;
    }
};

} // namespace storetest
