/*
 * Runs an AdsManager against a scripted ads SDK and checks loading, retrying, choosing a provider
 * and reporting rewards. A static factory hands the manager its providers, and the fixture keeps a
 * raw pointer to the fake SDK inside one of them. Start supplies storage, then providers, then the
 * provider chances, after which videos begin to load. Tests then complete, fail or finish videos
 * by hand, or step the engine frame by frame where the manager or the dummy provider works with
 * delays.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "monetisation/AdsManager.h"
#include "platform/MobileAds.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PersistentStorageLocal.h"
#include "services/Services.h"

namespace {

using MarrowgateUtils::PersistentStorageGameServices;
using MarrowgateUtils::PersistentStorageLocal;
constexpr float kDt = 1.0f / 60.0f;

// An ad manager over the live provider with a scripted SDK, started as the game starts it.
struct AdsFixture : testing::Test {
    engine::Engine engine;
    std::unique_ptr<PersistentStorageGameServices> storage;
    // Points into the provider made by the latest factory call, so it is null until Start and must
    // not be used after that manager is gone.
    platform::FakeMobileAds* sdk = nullptr;
    AdsManager* ads = nullptr;
    // Read when the factory runs, so a test must set it before calling Start.
    bool withDummy = false;

    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        storage = std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
        // The factory is static and captures this fixture, which is why TearDown has to clear it.
        AdsManager::SetProviderFactory([this](AdsManager& manager) {
            std::map<AdProviderType, std::unique_ptr<IAdProvider>> providers;
            auto fake = std::make_unique<platform::FakeMobileAds>();
            sdk = fake.get();
            providers[AdProviderType::AD_MOB] =
                std::make_unique<GoogleMobileAdsProvider>(std::move(fake));
            if (withDummy)
                providers[AdProviderType::DUMMY] = std::make_unique<DummyAdsProvider>(&manager);
            return providers;
        });
    }
    void TearDown() override {
        engine.Shutdown();
        AdsManager::SetProviderFactory(nullptr);
        MarrowgateUtils::Services::DestroyInstance();
    }
    void Start(std::map<AdProviderType, int32_t> chances) {
        ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->SetStorage(storage.get());
        ads->InitializeProviders();
        AdsManager::AdsRemoteConfigData rcd(0);
        rcd.providerChance = std::move(chances);
        ads->TakeRemoteConfig(std::move(rcd));
    }
    void Seconds(float s) {
        // The cast drops a partial frame and one more is added, so the stepped time does not fall
        // short: a quotient of 60 runs 61 frames.
        for (int i = 0; i < static_cast<int>(s / kDt) + 1; ++i) engine.Step(kDt);
    }
};

TEST_F(AdsFixture, ThePlayersRewardFollowsHowTheVideoEnded) {
    Start({{AdProviderType::AD_MOB, 100}});
    ASSERT_EQ(sdk->videoLoads.size(), 1u);
    EXPECT_TRUE(sdk->lastRequest.childDirected);
    EXPECT_FALSE(ads->HasRewardedAdLoaded());
    sdk->CompleteVideoLoad();
    ASSERT_TRUE(ads->HasRewardedAdLoaded());

    std::vector<bool> results;
    ads->UserOptToWatchRewardBasedVideo([&](bool earned) { results.push_back(earned); }, "ad_vase");
    sdk->FinishVideo(true);
    // The next video is asked for once the callback has run.
    EXPECT_EQ(sdk->videoLoads.size(), 2u);
    sdk->CompleteVideoLoad();
    ads->UserOptToWatchRewardBasedVideo([&](bool earned) { results.push_back(earned); }, "ad_vase");
    // A video left early still runs the callback, with false, so the caller is told in both cases.
    sdk->FinishVideo(false);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(AdsFixture, WithNoVideoReadyTheCallerHearsNoAtOnce) {
    std::vector<bool> results;
    int notAvailable = 0;
    // The event is static and the listener counts into a local variable, so it has to be removed
    // before the test ends.
    const engine::HandlerId id =
        AdsManager::OnVideoRewardNotAvailable.AddListener([&] { ++notAvailable; });
    // Before the remote values are in there is no provider at all.
    ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    EXPECT_FALSE(ads->HasRewardedAdLoaded());
    ads->UserOptToWatchRewardBasedVideo([&](bool earned) { results.push_back(earned); }, "ad_vase");
    // The first manager is destroyed before Start creates another and overwrites `ads`.
    engine::DestroyImmediate(ads->gameObject());

    // A chance of 0 keeps a loaded video from being shown.
    Start({{AdProviderType::AD_MOB, 0}});
    sdk->CompleteVideoLoad();
    // Availability reports the loaded video even at a chance of 0. The chance is applied when the
    // player asks to watch, which then gives false and raises the event.
    EXPECT_TRUE(ads->HasRewardedAdLoaded());
    ads->UserOptToWatchRewardBasedVideo([&](bool earned) { results.push_back(earned); }, "ad_vase");
    EXPECT_EQ(sdk->videoShows, 0);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(notAvailable, 2);
    AdsManager::OnVideoRewardNotAvailable.RemoveListener(id);
}

TEST_F(AdsFixture, AFailedLoadIsAskedAgainLaterAndLater) {
    // The limit is static, so it is set before loading starts and put back at the end for later
    // tests.
    AdsManager::retryMaxDelay = 12;
    Start({{AdProviderType::AD_MOB, 100}});
    ASSERT_EQ(sdk->videoLoads.size(), 1u);
    std::vector<float> delays;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Read before the failure, since this is the wait that the coming failure will use.
        delays.push_back(ads->nextRetryDelay(AdsManager::AdType::REWARD_VIDEO));
        sdk->FailVideoLoad("no fill");
        // Checks half a second either side of the delay: for 5 s there is no new load at about 4.5
        // s and one by about 5.5 s.
        Seconds(delays.back() - 0.5f);
        EXPECT_EQ(sdk->videoLoads.size(), 1u + attempt) << "asked again too soon";
        Seconds(1);
        EXPECT_EQ(sdk->videoLoads.size(), 2u + attempt);
    }
    // The wait grows from 5 to 10 and is then held at the limit of 12. A successful load brings it
    // back to 5.
    EXPECT_EQ(delays, (std::vector<float>{5, 10, 12}));
    sdk->CompleteVideoLoad();
    EXPECT_TRUE(ads->HasRewardedAdLoaded());
    EXPECT_EQ(ads->nextRetryDelay(AdsManager::AdType::REWARD_VIDEO), 5);
    AdsManager::retryMaxDelay = 120;
}

TEST_F(AdsFixture, TheProviderFurthestBelowItsShareServesTheNextAd) {
    withDummy = true;
    Start({{AdProviderType::AD_MOB, 30}, {AdProviderType::DUMMY, 70}});
    // No videos have been seen, so each provider is short by its full share: 70 for the dummy
    // against 30 for the other.
    EXPECT_EQ(ads->videoProvider()->GetProviderType(), AdProviderType::DUMMY);
    EXPECT_EQ(ads->fallbackProvider()->GetProviderType(), AdProviderType::AD_MOB);
    // The fallback is asked for a video as well, since the chosen one is not it.
    EXPECT_EQ(sdk->videoLoads.size(), 1u);

    struct Case {
        int32_t adMob, superAwesome, adMobShare, superAwesomeShare;
    };
    // With nothing seen both shares are 0, with no division by zero. Halves round to the even
    // number: 1 of 8 is 12.5 and gives 12, 7 of 8 is 87.5 and gives 88, and 3 of 8 is 37.5 and
    // gives 38. Each pair with ads seen still adds up to 100.
    for (const Case& c :
         {Case{0, 0, 0, 0}, Case{1, 3, 25, 75}, Case{1, 7, 12, 88}, Case{3, 5, 38, 62}}) {
        // The shares come from these saved counters and not from the providers in use, so they can
        // be set directly.
        ads->memento().adMobVideoAdsSeen = c.adMob;
        ads->memento().sueperAwesomeVideoAdsSeen = c.superAwesome;
        auto shares = ads->GetCurrentProviderPercentage(AdsManager::AdType::REWARD_VIDEO);
        EXPECT_EQ(shares[AdProviderType::AD_MOB], c.adMobShare) << c.adMob << "/" << c.superAwesome;
        EXPECT_EQ(shares[AdProviderType::SUPERAWESOME], c.superAwesomeShare);
    }
}

TEST_F(AdsFixture, TheDummyProviderLoadsInThreeSecondsAndAlwaysRewards) {
    withDummy = true;
    Start({{AdProviderType::DUMMY, 100}, {AdProviderType::AD_MOB, 0}});
    IAdProvider* dummy = ads->videoProvider();
    ASSERT_EQ(dummy->GetProviderType(), AdProviderType::DUMMY);
    Seconds(2.5f);
    EXPECT_FALSE(dummy->IsRewardVideoAvailable());
    Seconds(1);
    // The fake SDK's load is left uncompleted, so the loaded video can only be the dummy's, ready
    // by about 3.5 s.
    ASSERT_TRUE(ads->HasRewardedAdLoaded());
    // Starts empty so that a callback that has not run fails the comparison below just as a false
    // result would.
    std::optional<bool> earned;
    ads->UserOptToWatchRewardBasedVideo([&](bool e) { earned = e; }, "ad_vase");
    Seconds(1.5f);
    EXPECT_EQ(earned, true);
}

} // namespace
