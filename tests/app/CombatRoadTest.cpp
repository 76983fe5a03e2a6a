#include <gtest/gtest.h>

#include "tests/app/RoadPlayer.h"
#include "tests/app/ScriptedPlayer.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "avatars/AvatarStatsUI.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/GameManager.h"
#include "economy/UnlockState.h"
#include "engine/Time.h"
#include "tests/support/TempDir.h"

namespace {

using road::Goal;

const char* const HEADER =
    "# Combat with effect weapons: the remote settings (assets/demo/combat/remote-config.json)\n"
    "# make the next fixed unlocks fire and bolaruda. A round from the menu's free jar builds up\n"
    "# to both gems; each unlocked avatar replaces a white one on the tower, fire's shots burn\n"
    "# birds down, bolaruda's call bolts on them, and a coin ring a kill left pays for a shot\n"
    "# through it. Plays headless with seed 1 on the saves assets/demo/first-game.txt leaves:\n"
    "#   scripts/play --input assets/demo/combat.txt\n";

// The effects that killed, as the trace names them.
std::set<std::string> EffectKills(const TraceLines& trace) {
    std::set<std::string> effects;
    for (const std::string& line : trace.Of("EffectKill")) {
        const size_t at = line.find(R"("effect":")") + 10;
        effects.insert(line.substr(at, line.find('"', at) - at));
    }
    return effects;
}

bool ShowsTheCombat(const TraceLines& trace) {
    return EffectKills(trace).size() >= 2 && trace.Has("CoinRingPaid");
}

// A slot that holds a white copy, the one a new avatar replaces.
AvatarSlot* WhiteSlot() {
    for (const engine::Ref<AvatarSlot>& slot : GameManager::Instance()->avatarSlots)
        if (slot != nullptr && !slot->IsFree() && slot->Avatar()->avatarName == "white")
            return slot.get();
    return nullptr;
}

// Across below the tower, then straight up onto the slot: a dragged avatar snaps onto the first
// slot it comes near, so it must not pass over its neighbours.
void DragUpOnto(Player& player, engine::Vector2 from, engine::Vector2 slot) {
    const engine::Vector2 below{slot.x, from.y};
    std::vector<std::pair<int, std::string>> lines{{0, "down " + Player::At(from)}};
    for (int i = 1; i <= 5; ++i)
        lines.push_back({2 * i, "move " + Player::At(from + (below - from) * (i / 5.0f))});
    for (int i = 1; i <= 5; ++i)
        lines.push_back({10 + 2 * i, "move " + Player::At(below + (slot - below) * (i / 5.0f))});
    lines.push_back({24, "up " + Player::At(slot)});
    player.Play(lines);
}

// The fight as the road player fights it, but for the new avatars, who shoot whenever they can:
// a player tries out what they have just won. An unlocked avatar goes onto the tower in place
// of a white copy, so the avatars won before it stay.
bool Fight(Player& player, const std::string& state) {
    if (state == "DefendState") {
        road::Defend(player, [](const Avatar& avatar) { return avatar.avatarName != "white"; });
        return true;
    }
    if (state != "UnlockState") return false;
    auto* unlock = dynamic_cast<UnlockState*>(GameManager::Instance()->gameState.get());
    UnlockAvatarCloud* cloud = unlock != nullptr ? unlock->unlockCloud.get() : nullptr;
    if (cloud == nullptr || cloud->locked || !cloud->interactable) return false;
    // The new avatar's card comes first: the road player closes it.
    for (AvatarStatsUI* stats : engine::FindObjectsOfType<AvatarStatsUI>(false))
        if (stats->gameObject()->activeInHierarchy()) return false;
    AvatarSlot* slot = WhiteSlot();
    if (slot == nullptr) return false;
    DragUpOnto(player, OnScreen(cloud->gameObject()), OnScreen(slot->gameObject()));
    return true;
}

int32_t Placed(const char* name) {
    int32_t count = 0;
    for (const engine::Ref<AvatarSlot>& slot : GameManager::Instance()->avatarSlots)
        if (slot != nullptr && !slot->IsFree() && slot->Avatar()->avatarName == name) ++count;
    return count;
}

void ExpectTheCombat(const TraceLines& trace) {
    const std::set<std::string> effects = EffectKills(trace);
    EXPECT_TRUE(effects.contains("Fire")) << "fire's burning killed";
    EXPECT_TRUE(effects.contains("Thunder")) << "bolaruda's bolt killed";
    EXPECT_TRUE(trace.Has("CoinRingPaid")) << "a shot through a coin ring was paid";
}

} // namespace

TEST(CombatRoadTest, TwoUnlockedEffectAvatarsKillThroughTheirEffectsAndACoinRingPays) {
    TempDir data{"combat-road"};
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("combat", data.path));
    const std::string tracePath = data.File("trace.jsonl");
    {
        Game game(data.path, tracePath);
        Player player(game);
        ASSERT_TRUE(road::StepUntil(
            game, [] { return StateName() == "ContinueState"; }, 20));
        road::SettleInTheMenu(player, 240);
        Goal goal = Goal::SecondRound;
        // The trace is read again only every half second of play.
        int64_t looked = 0;
        bool shown = false;
        const bool done = road::PlayUntil(
            player, goal,
            [&] {
                if (!shown && engine::Time::frameCount() - looked >= 30) {
                    looked = engine::Time::frameCount();
                    shown = ShowsTheCombat(TraceLines(tracePath));
                }
                return shown;
            },
            60 * 15, [&player](const std::string& state) { return Fight(player, state); });
        ASSERT_TRUE(done) << "stopped in " << StateName();
        EXPECT_EQ(Placed("fire"), 1);
        EXPECT_EQ(Placed("bolaruda"), 1);
        WriteDemoScript("combat", HEADER, player.script);
    }
    ExpectTheCombat(TraceLines(tracePath));
}

TEST(CombatRoadTest, TheShippedDemoPlaysTheSameRoadTwice) {
    const std::vector<TraceLines> traces = ReplayDemoTwice("combat");
    ASSERT_EQ(traces.size(), 2u);
    for (const TraceLines& trace : traces) ExpectTheCombat(trace);
    EXPECT_EQ(traces[0].lines, traces[1].lines);
}
