#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "platform/GameServicesPlugin.h"
#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "services/GameMetrics.h"
#include "services/GameServices.h"
#include "services/GameSettings.h"
#include "services/Log.h"
#include "services/PersistentStorageGameServices.h"

using namespace MarrowgateUtils;
using namespace std::chrono;

namespace {

struct Progress {
    static constexpr const char* RECORD_NAME = "Progress";
    int32_t height = 0;
    std::string crew;
    SerializableDictionary<std::string, BoxedValue> extras;
    template <class V>
    void Visit(V& v) {
        v("height", height);
        v("crew", crew);
        v("extras", extras);
    }
};

constexpr const char* PROGRESS = "PROGRESS";
constexpr int PROGRESS_VERSION = 3;

// One device: its saved records over the shared preferences store, its game services (a fake
// whose cloud is kept in the fixture), its play time and its settings.
struct Device {
    platform::FakeGameServices* plugin = nullptr;
    std::unique_ptr<GameServicesAndroid> gameServices;
    std::unique_ptr<PersistentStorageGameServices> storage;
    std::unique_ptr<GameMetrics> metrics;
    std::unique_ptr<GameSettings> settings;
    std::shared_ptr<Progress> progress;

    int Uploads() const {
        const auto& calls = plugin->calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const auto& c) {
            return c.starts_with("SaveGameState(");
        }));
    }
};

struct CloudSaveFixture : ::testing::Test {
    engine::Engine engine;
    double realNow = 0;
    TimeKeeper::TimePoint now = TimeKeeper::TimePoint(sys_days(year{2026} / June / 1) + hours(12));
    std::vector<std::string> logs;
    engine::Debug::Sink previousSink;
    Log::LogLevel previousLevel = Log::Level();

    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        TimeKeeper::SetClock([this] { return now; });
        engine.SetRealtimeClock([this] { return realNow; });
        Log::SetLevel(Log::LogLevel::DEBUG);
        previousSink = engine::Debug::SetSink(
            [this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        TimeKeeper::SetClock(nullptr);
        Log::SetLevel(previousLevel);
        engine::Debug::SetSink(std::move(previousSink));
        engine::PlayerPrefs::DeleteAll();
    }

    // A start of the game over the preferences store as it is now.
    std::unique_ptr<Device> Start() {
        auto d = std::make_unique<Device>();
        auto plugin = std::make_unique<platform::FakeGameServices>([](auto&&...) {});
        d->plugin = plugin.get();
        d->plugin->signedIn = true;
        d->gameServices = std::make_unique<GameServicesAndroid>(std::move(plugin));
        d->storage = std::make_unique<PersistentStorageGameServices>(
            d->gameServices.get(), std::make_unique<PersistentStorageLocal>());
        d->metrics = std::make_unique<GameMetrics>(d->storage.get(), nullptr, d->gameServices.get(),
                                                   nullptr);
        d->storage->SetGameMetrics(d->metrics.get());
        d->settings = std::make_unique<GameSettings>(d->storage.get());
        d->settings->LoadFromStorage();
        d->storage->SetGameSettings(d->settings.get());
        if (d->storage->HasKey(PROGRESS) &&
            d->storage->GetKeyVersion(PROGRESS) == PROGRESS_VERSION) {
            d->progress = d->storage->Load<Progress>(PROGRESS, false);
        } else {
            d->progress = std::make_shared<Progress>();
            d->storage->Register(PROGRESS, d->progress, PROGRESS_VERSION, false);
        }
        return d;
    }

    // A device that has played for `played` and whose cloud answered that it holds nothing.
    std::unique_ptr<Device> Played(seconds played, int32_t height) {
        auto d = Start();
        d->progress->height = height;
        d->progress->crew = "ada & <bo>";
        d->progress->extras = {{"big", int64_t{1} << 40}, {"flag", true}};
        now += played;
        d->storage->CloudDataNotFound();
        return d;
    }

    // The blob `d` uploads now.
    std::string Upload(Device& d) {
        d.storage->SaveToCloud();
        EXPECT_TRUE(d.plugin->cloudSave.has_value());
        return d.plugin->cloudSave ? d.plugin->cloudSave->second : "";
    }

    bool Logged(std::string_view text) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

PersistentStorageGameServices::BoxedMemento Boxed(int32_t version) {
    PersistentStorageGameServices::BoxedMemento boxed;
    boxed.version = version;
    (*boxed.memento.metadata)["playtime"] = int64_t{99'000'000};
    return boxed;
}

} // namespace

// Device A plays an hour and uploads; device B, new, takes A's save and holds A's records,
// versions and metadata, without A's local-only settings.
TEST_F(CloudSaveFixture, ACloudSaveRoundTripsEveryRecordThatIsNotLocalOnly) {
    auto a = Played(hours(1), 42);
    a->settings->SetString("language", "fr");
    const std::string blob = Upload(*a);
    const int64_t playTime = a->plugin->cloudSave->first;
    EXPECT_EQ(playTime, 3'600'000);
    ASSERT_NE(blob.find(':'), std::string::npos);
    EXPECT_EQ(blob.find(':'), 44u); // the Base64 of a SHA-256 HMAC
    a.reset();

    engine::PlayerPrefs::DeleteAll();
    auto b = Start();
    ASSERT_TRUE(b->storage->LoadFromCloud(playTime, blob));
    EXPECT_FALSE(b->storage->loaded()); // kept aside until the player answers
    EXPECT_EQ(std::get<int64_t>(b->storage->RemoteMetadata().at("playtime")), 3'600'000);
    EXPECT_EQ(std::get<std::string>(b->storage->RemoteMetadata().at("playerid")), "FAKE_PLAYER");

    b->storage->ConflictResolveRemote();
    EXPECT_TRUE(b->storage->loaded());
    EXPECT_EQ(b->storage->values().count(GameSettings::SAVE_KEY), 0u);
    ASSERT_TRUE(b->storage->HasKey(PROGRESS));
    EXPECT_EQ(b->storage->GetKeyVersion(PROGRESS), PROGRESS_VERSION);
    auto progress = b->storage->Load<Progress>(PROGRESS, false);
    EXPECT_EQ(progress->height, 42);
    EXPECT_EQ(progress->crew, "ada & <bo>");
    EXPECT_EQ(std::get<int64_t>(progress->extras.at("big")), int64_t{1} << 40);

    // The cloud's records reach the device with the next save and read back on the next start.
    b->settings->LoadFromStorage();
    EXPECT_EQ(b->settings->GetString("language", "en"), "en");
    b->storage->SaveAll();
    b.reset();
    auto c = Start();
    EXPECT_EQ(c->progress->height, 42);
}

// What is done with a delivered cloud save, by its form, signature, play time and version.
TEST_F(CloudSaveFixture, ADeliveredCloudSaveIsKeptOnlyWhenSignedNewerAndOfThisVersion) {
    const std::string good = PersistentStorageGameServices::MakeBlob(Boxed(2));
    const std::string payload = good.substr(good.find(':') + 1);
    const std::string foreignSignature =
        Crypto::Base64Encode(Crypto::HmacSha256(BuildKeys::LOCAL_SAVE_KEY, payload));
    struct Case {
        const char* name;
        std::string blob;
        int64_t cloudPlayTime; // the local game has played 600 000 ms
        bool kept;
        bool loadedAfter;
        const char* logged;
    };
    const Case cases[] = {
        {"newer", good, 601'000, true, false, "Waitting for conflict resolution"},
        {"under a second newer", good, 600'001, true, false, "Waitting for conflict resolution"},
        {"as old", good, 600'000, false, true, "is greater than cloud memento playtime"},
        {"older", good, 1'000, false, true, "is greater than cloud memento playtime"},
        {"no separator", payload, 9'000'000, false, true, "split did not find two parts"},
        {"other key", foreignSignature + ":" + payload, 9'000'000, false, true,
         "Failed hash check for cloud load!"},
        {"tampered", good.substr(0, good.size() - 2) + "AA", 9'000'000, false, true,
         "Failed hash check"},
        {"other version", PersistentStorageGameServices::MakeBlob(Boxed(3)), 9'000'000, false,
         false, "Cloud memento version 3 unsupported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::DeleteAll();
        logs.clear();
        auto d = Start();
        now += seconds(600);
        EXPECT_EQ(d->storage->LoadFromCloud(c.cloudPlayTime, c.blob), c.kept);
        EXPECT_EQ(d->storage->HasPendingMemento(), c.kept);
        EXPECT_EQ(d->storage->loaded(), c.loadedAfter);
        EXPECT_TRUE(Logged(c.logged));
        // The local game is untouched whatever came.
        EXPECT_EQ(d->storage->values().count(PROGRESS), 0u);
        now -= seconds(600);
    }
}

// The device saves its play time in whole seconds, and uploads it so: its own upload, read back
// after a restart, is no newer than the game that made it.
TEST_F(CloudSaveFixture, ThisDevicesOwnUploadReadBackAfterARestartIsNoNewerCloudSave) {
    auto a = Played(hours(1), 7);
    now += milliseconds(900);
    const std::string blob = Upload(*a);
    const int64_t playTime = a->plugin->cloudSave->first;
    EXPECT_EQ(playTime, 3'600'000);
    a.reset();

    auto b = Start();
    b->metrics->LoadStateFromStorage();
    EXPECT_FALSE(b->storage->LoadFromCloud(playTime, blob));
    EXPECT_TRUE(Logged("is greater than cloud memento playtime"));
}

TEST_F(CloudSaveFixture, KeepingTheLocalSaveOrSwitchingCloudSaveOffDropsTheCloudOne) {
    auto a = Played(hours(2), 7);
    const std::string blob = Upload(*a);
    a.reset();
    engine::PlayerPrefs::DeleteAll();

    auto b = Start();
    b->progress->height = 1;
    ASSERT_TRUE(b->storage->LoadFromCloud(7'200'000, blob));
    // While the player has not answered, saves stay on the device.
    b->storage->SaveToCloud();
    EXPECT_EQ(b->Uploads(), 0);
    b->storage->ConflictResolveLocal();
    EXPECT_FALSE(b->storage->HasPendingMemento());
    EXPECT_TRUE(b->storage->loaded());
    b->storage->SaveToCloud();
    ASSERT_EQ(b->Uploads(), 1); // the local game replaces the cloud save
    EXPECT_EQ(b->storage->Load<Progress>(PROGRESS, false)->height, 1);

    ASSERT_TRUE(b->storage->LoadFromCloud(99'999'999, blob));
    b->plugin->ClearCalls();
    b->storage->ConflictResolveDisable();
    EXPECT_FALSE(b->settings->GetBool(GameSettings::KEY_CLOUDSAVE, true));
    EXPECT_FALSE(b->storage->HasPendingMemento());
    b->storage->GameCenterSaveComplete();
    b->storage->SaveToCloud();
    EXPECT_EQ(b->Uploads(), 0);
    // Switching it on again first asks for the cloud save.
    b->settings->SetBool(GameSettings::KEY_CLOUDSAVE, true);
    EXPECT_EQ(b->plugin->calls().back(), "LoadGameStateAsync()");
}

// The platform never confirms an upload: saves still reach the device, and after 30 s of real
// time the next upload goes ahead.
TEST_F(CloudSaveFixture, AnUnconfirmedUploadBlocksOthersFor30SecondsOfRealTimeOnly) {
    auto d = Played(minutes(5), 3);
    d->plugin->saveAnswer = platform::FakeGameServices::Answer::Silent;
    d->storage->SaveToCloud();
    ASSERT_EQ(d->Uploads(), 1);
    ASSERT_TRUE(d->storage->savingToCloud());

    // The game is paused while the upload is under way.
    d->progress->height = 4;
    realNow += 29.9;
    d->storage->SaveToCloud();
    EXPECT_EQ(d->Uploads(), 1);
    EXPECT_TRUE(Logged("Already saving game to cloud. Ignoring..."));
    {
        PersistentStorageLocal device;
        EXPECT_EQ(device.Load<Progress>(PROGRESS, false)->height, 4);
    }

    realNow += 0.1;
    d->storage->SaveToCloud();
    EXPECT_EQ(d->Uploads(), 2);
    // A confirmation ends the wait at once.
    d->storage->GameCenterSaveComplete();
    d->storage->SaveToCloud();
    EXPECT_EQ(d->Uploads(), 3);
}

TEST_F(CloudSaveFixture, AWipeNeverUploadsAnEmptySaveOverTheCloudOne) {
    auto d = Played(hours(1), 9);
    Upload(*d);
    const auto before = d->plugin->cloudSave;
    d->storage->GameCenterSaveComplete();
    d->storage->DeleteAll();
    EXPECT_EQ(d->plugin->cloudSave, before);
    EXPECT_FALSE(d->storage->HasKey(PROGRESS));
    EXPECT_FALSE(d->storage->savingToCloud());
}

TEST_F(CloudSaveFixture, OnlyAnotherSignedInPlayerFailsThePlayerCheck) {
    struct Case {
        const char* name;
        bool signedIn;
        const char* savedId; // none: no id in the metadata
        const char* playerId;
        bool same;
    };
    const Case cases[] = {
        {"same player", true, "p1", "p1", true},
        {"other player", true, "p1", "p2", false},
        {"signed out", false, "p1", "p2", true},
        {"no id saved", true, nullptr, "p2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::DeleteAll();
        auto d = Start();
        if (c.savedId != nullptr) d->storage->SetMetadata("playerid", std::string(c.savedId));
        d->plugin->signedIn = c.signedIn;
        d->plugin->playerId = c.playerId;
        EXPECT_EQ(d->storage->CheckPlayerId(), c.same);
    }
}
