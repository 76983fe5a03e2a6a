#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/RoutineHost.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "monetisation/Analytics.h"
#include "monetisation/CampaignReceiver.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PersistentStorageLocal.h"
#include "services/PlatformServices.h"
#include "services/Record.h"
#include "services/Services.h"

namespace {

using namespace MarrowgateUtils;

bool Ready() { return true; }

struct EventCount final : AnalyticsDriverBase {
    int facebookUser = 0;
    void SendEvent(const std::string& category, const std::string&, const std::string&, int64_t,
                   const ExtraParams*) override {
        if (category == "FacebookUser") ++facebookUser;
    }
};

struct CampaignFixture : testing::Test {
    engine::Engine engine;
    std::unique_ptr<PersistentStorageGameServices> storage;
    std::unique_ptr<Analytics> hub;
    EventCount events;
    RoutineHost* host = nullptr;

    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
        Restart();
    }
    void TearDown() override {
        engine.Shutdown();
        Services::DestroyInstance();
    }
    // A later run of the game over the same saves.
    void Restart() {
        storage = std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
        hub = std::make_unique<Analytics>(nullptr, nullptr, nullptr);
        hub->RegisterDriver(&events);
    }
    std::unique_ptr<CampaignReceiver> Receiver() {
        auto r = std::make_unique<CampaignReceiver>(host, storage.get());
        r->SetReadyCheck(&Ready);
        r->SetAnalytics(hub.get());
        r->ServicesInitReady();
        return r;
    }
};

TEST_F(CampaignFixture, ADeepLinkIsKeptAndReportedOnceAcrossActivationsAndRuns) {
    const std::string link = "https://fb.me/invite42";
    {
        auto receiver = Receiver();
        receiver->FacebookDeepLinkCallback(link);
        receiver->FacebookDeepLinkCallback(link); // the next activation delivers it again
        EXPECT_EQ(receiver->memento().FBcampaigns.size(), 1u);
        EXPECT_EQ(Services::GetInstance().GetTrafficSource(), "FacebookDeepLink: " + link);
        EXPECT_FALSE(receiver->WasInvited()); // a deep link stays organic
        storage->SaveAll();
    }
    Restart();
    auto receiver = Receiver();
    receiver->FacebookDeepLinkCallback(link);
    receiver->FacebookDeepLinkCallback("");
    EXPECT_EQ(receiver->memento().FBcampaigns.size(), 1u);
    EXPECT_EQ(events.facebookUser, 1);

    // The cloud save carries the record as this same XML.
    const auto back = RecordFromXml<CampaignReceiver::Memento>(RecordToXml(receiver->memento()));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->FBcampaigns.size(), 1u);
    EXPECT_EQ(back->FBcampaigns[0].url, link);
    EXPECT_TRUE(back->hasBranchCampaign);
}

TEST_F(CampaignFixture, OnlyAFreshNonOrganicInstallCountsAsInvited) {
    auto receiver = Receiver();
    PlatformServices::OnSuccessfulCampaignReceived.Raise(
        R"({"af_status":"Non-organic","campaign":"spring","af_ad":"banner","install_time":"x"})");
    engine.Step(1.0f / 60);
    EXPECT_EQ(receiver->GetInvitedCampaignName(), "spring_ad_banner");
    // Later conversion data is never a fresh install.
    PlatformServices::OnSuccessfulCampaignReceived.Raise(
        R"({"af_status":"Non-organic","campaign":"b"})");
    engine.Step(1.0f / 60);
    ASSERT_EQ(receiver->memento().AFcampaigns.size(), 2u);
    EXPECT_FALSE(receiver->memento().AFcampaigns[1].WasInvited());
    EXPECT_EQ(receiver->GetInvitedCampaignName(), "spring_ad_banner");

    receiver.reset();
    PlatformServices::ResetStaticEvents();
    engine::PlayerPrefs::DeleteAll();
    Restart();
    receiver = Receiver();
    receiver->OnMaybeClosing(); // the first pause ends the fresh-install window
    PlatformServices::OnSuccessfulCampaignReceived.Raise(
        R"({"af_status":"Non-organic","campaign":"c"})");
    engine.Step(1.0f / 60);
    EXPECT_FALSE(receiver->GetInvitedCampaignName().has_value());
}

} // namespace
