/*
 * Checks how campaign data from deep links, conversion data and link sharing is kept, listed and
 * used to decide whether the player was invited. Tests feed a receiver through its callbacks or
 * the platform's static events, stepping the engine after raising an event, and then read its
 * record. Restart builds new storage and a new hub over the same preferences to play a later run.
 * A receiver holds plain pointers to both, so it must be gone before Restart is called.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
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

// Counts one category and ignores the rest, so a test can tell how often a deep link was reported.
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
    // Receivers are locals of the test bodies, so they are already gone when the engine and the
    // services singleton are taken down.
    void TearDown() override {
        engine.Shutdown();
        Services::DestroyInstance();
    }
    // A later run of the game over the same saves.
    void Restart() {
        // Assigning here destroys the previous storage and, below, the previous hub. Preferences
        // are not cleared, so saved records carry over; a test that wants a blank player calls
        // DeleteAll first. The event counter also survives, so its count spans runs.
        storage = std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
        hub = std::make_unique<Analytics>(nullptr, nullptr, nullptr);
        hub->RegisterDriver(&events);
    }
    // The ready check and the hub are set before ServicesInitReady, so both are in place when it
    // runs.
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
        // The record has to be written out before Restart replaces the storage, as the second run
        // finds the link through the saved preferences.
        storage->SaveAll();
    }
    Restart();
    auto receiver = Receiver();
    receiver->FacebookDeepLinkCallback(link);
    receiver->FacebookDeepLinkCallback("");
    EXPECT_EQ(receiver->memento().FBcampaigns.size(), 1u);
    // Three deliveries of the link over two runs give one report, and the empty link gives none.
    EXPECT_EQ(events.facebookUser, 1);

    // The cloud save carries the record as this same XML.
    const auto back = RecordFromXml<CampaignReceiver::Memento>(RecordToXml(receiver->memento()));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->FBcampaigns.size(), 1u);
    EXPECT_EQ(back->FBcampaigns[0].url, link);
    EXPECT_TRUE(back->hasBranchCampaign);
}

// Entries are matched by url. The second delivery of link a changes ref1 to ref2 and t/1 to t/2 in
// place, while b keeps its values and its position. Neither the repeat nor the empty result is
// reported, so the count is 2.
TEST_F(CampaignFixture, ALinkDeliveredAgainRefreshesOnlyItsOwnEntry) {
    auto receiver = Receiver();
    receiver->FacebookDeepLinkCallback(AppLinkResult{"https://fb.me/a", "ref1", "https://t/1"});
    receiver->FacebookDeepLinkCallback(AppLinkResult{"https://fb.me/b", "refB", "https://t/b"});
    receiver->FacebookDeepLinkCallback(AppLinkResult{"https://fb.me/a", "ref2", "https://t/2"});
    receiver->FacebookDeepLinkCallback(AppLinkResult{});
    const auto back = RecordFromXml<CampaignReceiver::Memento>(RecordToXml(receiver->memento()));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->FBcampaigns.size(), 2u);
    EXPECT_EQ(back->FBcampaigns[0].url, "https://fb.me/a");
    EXPECT_EQ(back->FBcampaigns[0].refStr, "ref2");
    EXPECT_EQ(back->FBcampaigns[0].targetUrl, "https://t/2");
    EXPECT_EQ(back->FBcampaigns[1].refStr, "refB");
    EXPECT_EQ(events.facebookUser, 2);
    // The text is made from the copy read back from XML, so it also shows that the fields survive
    // the round trip. The last heading is printed even though its list is empty.
    EXPECT_EQ(CampaignReceiver::MementoToString(*back),
              "CampaignReceiver.Memento:\n\nsetted=False\n ----------------- \n FacebookCampaigns:"
              "\nType:FacebookCampaign\ncampaignName:\nisOrganic:True\nrefStr:ref2"
              "\ntargetUrl:https://t/2\nurl:https://fb.me/a"
              "\nType:FacebookCampaign\ncampaignName:\nisOrganic:True\nrefStr:refB"
              "\ntargetUrl:https://t/b\nurl:https://fb.me/b"
              "\n ----------------- \n AppsFlyerCampaigns:");
}

TEST_F(CampaignFixture, TheCampaignsListDeepLinksThenConversionDataThenTheDefaultOnce) {
    auto receiver = Receiver();
    // Not being ready gives no value at all, which callers can tell apart from a list.
    receiver->SetReadyCheck([] { return false; });
    EXPECT_FALSE(receiver->GetCampaigns().has_value());
    receiver->SetReadyCheck(&Ready);
    PlatformServices::OnSuccessfulCampaignReceived.Raise(R"({"campaign":"organic one"})");
    engine.Step(1.0f / 60);
    // The deep link comes after the conversion data and is still listed first, so the order
    // follows the kind of campaign and not the time of arrival.
    receiver->FacebookDeepLinkCallback("https://fb.me/x");
    const auto campaigns = receiver->GetCampaigns();
    ASSERT_TRUE(campaigns.has_value());
    ASSERT_EQ(campaigns->size(), 3u);
    EXPECT_TRUE(std::holds_alternative<FacebookCampaign>((*campaigns)[0]));
    // The payload has no af_status, and the campaign counts as organic.
    EXPECT_EQ(
        ToString((*campaigns)[1]),
        "Type:AppsFlyerCampaign\ncampaignName:organic one\nisOrganic:True\nfreshInstall:True");
    EXPECT_EQ(ToString((*campaigns)[2]),
              "Type:BranchCampaign\ncampaignName:\nisOrganic:True\nfreshInstall:False");
}

// An invitation needs a marketing title that is not empty and no error. The first case has both
// and yields "summer"; the second fails on its empty title, and the third on its error although it
// has a title.
TEST_F(CampaignFixture, TheLinkSharingCallbackNamesTheDefaultCampaignAndMayInviteThePlayer) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> metadata, controls;
        const char* error;
        std::optional<std::string> invitedAs;
    };
    const Case cases[] = {
        {"marketing link",
         {{"~campaign", "summer"}},
         {{"$marketing_title", "Summer"}},
         "",
         "summer"},
        {"plain share", {{"~campaign", "share"}}, {{"$marketing_title", ""}}, "", std::nullopt},
        {"error", {{"~campaign", "x"}}, {{"$marketing_title", "X"}}, "no network", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a blank player, so a campaign kept by the case before cannot
        // answer for this one. The earlier receiver ended with its loop pass, before Restart
        // replaces what it points to.
        engine::PlayerPrefs::DeleteAll();
        Restart();
        auto receiver = Receiver();
        // A reference into the receiver's own record, so the callback below changes exactly what
        // GetInvitedCampaignName then looks at.
        BranchCampaign& branch = receiver->memento().branchCampaign;
        branch.InitBranch();
        branch.InitCallback(BranchLinkObject{c.metadata}, BranchLinkProperties{c.controls},
                            c.error);
        EXPECT_EQ(receiver->GetInvitedCampaignName(), c.invitedAs);
    }
}

TEST_F(CampaignFixture, OnlyAFreshNonOrganicInstallCountsAsInvited) {
    auto receiver = Receiver();
    PlatformServices::OnSuccessfulCampaignReceived.Raise(
        R"({"af_status":"Non-organic","campaign":"spring","af_ad":"banner","install_time":"x"})");
    engine.Step(1.0f / 60);
    // The name joins the campaign "spring" and the ad "banner" with "_ad_" between them.
    EXPECT_EQ(receiver->GetInvitedCampaignName(), "spring_ad_banner");
    // Later conversion data is never a fresh install.
    PlatformServices::OnSuccessfulCampaignReceived.Raise(
        R"({"af_status":"Non-organic","campaign":"b"})");
    engine.Step(1.0f / 60);
    // The second campaign is stored as well, but it is not fresh, so the invited name still comes
    // from the first.
    ASSERT_EQ(receiver->memento().AFcampaigns.size(), 2u);
    EXPECT_FALSE(receiver->memento().AFcampaigns[1].WasInvited());
    EXPECT_EQ(receiver->GetInvitedCampaignName(), "spring_ad_banner");

    // The receiver goes first, because Restart destroys the storage and hub it points to. The new
    // one is made after the static events are reset and the preferences cleared, so the second
    // half starts as a new player.
    receiver.reset();
    PlatformServices::ResetStaticEvents();
    engine::PlayerPrefs::DeleteAll();
    Restart();
    receiver = Receiver();
    receiver->OnMaybeClosing(); // the first pause ends the fresh-install window
    PlatformServices::OnSuccessfulCampaignReceived.Raise(
        R"({"af_status":"Non-organic","campaign":"c"})");
    engine.Step(1.0f / 60);
    // The data is non-organic, like the first payload in this test; the pause before it is what
    // keeps it from counting as an invitation.
    EXPECT_FALSE(receiver->GetInvitedCampaignName().has_value());
}

} // namespace
