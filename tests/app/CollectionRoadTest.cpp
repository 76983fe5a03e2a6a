#include <gtest/gtest.h>

#include "tests/app/RoadPlayer.h"
#include "tests/app/ScriptedPlayer.h"

#include <functional>
#include <string>
#include <vector>

#include "avatars/AvatarDisc.h"
#include "avatars/AvatarGalleryScreen.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/BlueVaseAvatarCloud.h"
#include "core/GameManager.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/StoreVase.h"
#include "economy/UnlockManager.h"
#include "economy/Vases.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "tests/support/TempDir.h"
#include "ui/ScreenCanvas.h"

namespace {

using road::Named;
using road::StepUntil;

template <class T>
bool Current() {
    return dynamic_cast<T*>(ScreenCanvas::GetCurrentScreenCanvas()) != nullptr &&
           ScreenCanvas::GetNextScreenCanvas() == nullptr;
}

// The gallery from the collection tab: the disc turned by a swipe, then back to the menu.
void TurnTheGallery(Game& game, Player& player) {
    engine::GameObject* bar = Named("TabBar");
    ASSERT_NE(bar, nullptr);
    engine::Transform* tab = bar->transform()->Find("Collection");
    ASSERT_NE(tab, nullptr);
    player.Tap(tab->gameObject(), 40);
    engine::GameObject* button = Named("GalleryButton");
    ASSERT_NE(button, nullptr);
    player.Tap(button, 60);
    ASSERT_TRUE(StepUntil(game, Current<AvatarGalleryScreen>, 3));
    auto* disc = engine::FindObjectOfType<AvatarDisc>(false);
    ASSERT_NE(disc, nullptr);
    ASSERT_TRUE(StepUntil(
        game, [disc] { return !disc->elements.empty(); }, 2));
    const engine::Transform* front = disc->closestElement.get();
    player.Swipe({420, 520}, {120, 520});
    ASSERT_TRUE(StepUntil(
        game, [disc] { return std::abs(disc->velocity) < 0.01f; }, 8));
    game.Step(60);
    EXPECT_NE(disc->closestElement.get(), front) << "the swipe turned another avatar to the front";
    engine::GameObject* back = Named("Back");
    ASSERT_NE(back, nullptr);
    player.Tap(back, 60);
    player.Tap(bar->transform()->Find("Main")->gameObject(), 60);
}

CoinsVase* ShelfJarOf() {
    Genie* genie = Genie::currentGenie.get();
    return genie != nullptr && genie->vases != nullptr ? genie->vases->GetVaseOfType<CoinsVase>()
                                                       : nullptr;
}

// A copy that costs something (its tag shows a price, not spare copies): what the cart pays for.
BlueVaseAvatarCloud* CartedCloud() {
    for (BlueVaseAvatarCloud* cloud : engine::FindObjectsOfType<BlueVaseAvatarCloud>(false)) {
        if (!cloud->interactable || cloud->currentAvatar == nullptr) continue;
        MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore();
        if (store->GetProductListing(cloud->currentAvatar->GetBlueJarSku()).price <= 0) continue;
        AvatarSettings* settings = AvatarSettings::GetSettings(cloud->avatarTemplate);
        if (settings != nullptr && UnlockManager::GetStackedAvatars(*settings) > 0) continue;
        return cloud;
    }
    return nullptr;
}

// A slot that stands empty or holds another avatar: a copy of the same one changes nothing.
AvatarSlot* SlotWithout(const BlueVaseAvatarCloud& cloud) {
    for (const engine::Ref<AvatarSlot>& candidate : GameManager::Instance()->avatarSlots)
        if (candidate != nullptr &&
            (candidate->IsFree() || candidate->Avatar()->avatarId != cloud.currentAvatar->avatarId))
            return candidate.get();
    return nullptr;
}

// A copy the picker offers that some slot would change for.
BlueVaseAvatarCloud* OfferedCloud() {
    for (BlueVaseAvatarCloud* cloud : engine::FindObjectsOfType<BlueVaseAvatarCloud>(false))
        if (cloud->interactable && cloud->currentAvatar != nullptr &&
            SlotWithout(*cloud) != nullptr)
            return cloud;
    return nullptr;
}

// From the menu a jar is opened; on the genie's shelf the gems jar opens its picker, a copy is
// dragged onto the tower and the jar closed, which pays the cart.
void PlaceFromThePicker(Game& game, Player& player) {
    CoinsVase* coins = ShelfJarOf();
    ASSERT_NE(coins, nullptr);
    // The jar's price is the game-over timer's: wait until it has run out, as the first game does.
    ASSERT_TRUE(StepUntil(
        game, [coins] { return coins->GetPrice() == 0; }, 320))
        << "price " << coins->GetPrice();
    player.Tap(OnScreen(coins->gameObject()), 60);
    ASSERT_TRUE(StepUntil(
        game, [] { return StateName() == "VaseOpenedState"; }, 5));
    ASSERT_TRUE(StepUntil(
        game, [] { return StoreVase::CurrentVase() != nullptr; }, 5));
    // The jar's unlock plays once, behind a locked screen.
    game.Step(60 * 6);
    StoreVase* jar = StoreVase::CurrentVase();
    ASSERT_NE(jar, nullptr);
    player.Tap(OnScreen(jar->gameObject()), 60);
    ASSERT_TRUE(jar->IsOpen());
    game.Step(60 * 2);
    // A copy that has to be paid goes into the cart; with none, the won avatar's spare copy
    // comes from stock.
    BlueVaseAvatarCloud* cloud = CartedCloud() != nullptr ? CartedCloud() : OfferedCloud();
    ASSERT_NE(cloud, nullptr);
    AvatarSlot* slot = SlotWithout(*cloud);
    ASSERT_NE(slot, nullptr);
    player.Drag(OnScreen(cloud->currentAvatar->gameObject()), OnScreen(slot->gameObject()));
    game.Step(60);
    player.Tap(OnScreen(jar->gameObject()), 120);
    EXPECT_FALSE(jar->IsOpen());
}

const char* const HEADER =
    "# The collection: the gallery turned from the collection tab, then a jar opened and, on the\n"
    "# genie's shelf, the gems jar's picker opened and a copy dragged from it onto the tower.\n"
    "# Plays headless with seed 1 on the saves assets/demo/first-game.txt leaves:\n"
    "#   scripts/play --input assets/demo/collection.txt\n";

void ExpectTheCollection(const TraceLines& trace) {
    EXPECT_GE(trace.Of("GalleryFront").size(), 2u) << "the disc settled on two avatars";
    EXPECT_FALSE(trace.Of("PickerPage").empty()) << "the gems jar's picker opened";
    EXPECT_FALSE(trace.Of("PickerPlaced").empty()) << "a copy from the picker stands on the tower";
}

} // namespace

TEST(CollectionRoadTest, AReturningPlayerTurnsTheGalleryAndPlacesFromTheGemsJarsPicker) {
    TempDir data{"collection-road"};
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("collection", data.path));
    const std::string tracePath = data.File("trace.jsonl");
    {
        Game game(data.path, tracePath);
        Player player(game);
        ASSERT_TRUE(StepUntil(
            game, [] { return StateName() == "ContinueState"; }, 20));
        road::SettleInTheMenu(player, 240);
        ASSERT_NO_FATAL_FAILURE(TurnTheGallery(game, player));
        game.Step(60);
        ASSERT_NO_FATAL_FAILURE(PlaceFromThePicker(game, player));
        WriteDemoScript("collection", HEADER, player.script);
    }
    ExpectTheCollection(TraceLines(tracePath));
}

TEST(CollectionRoadTest, TheShippedDemoPlaysTheSameRoadTwice) {
    const std::vector<TraceLines> traces = ReplayDemoTwice("collection");
    ASSERT_EQ(traces.size(), 2u);
    for (const TraceLines& trace : traces) ExpectTheCollection(trace);
    EXPECT_EQ(traces[0].lines, traces[1].lines);
}
