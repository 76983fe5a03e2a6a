/*
 * Declares the tunable store values as plain public fields, together with the list that describes
 * them to the design-parameter system. One macro list of avatars is expanded several times, first
 * into fields and then into parameter entries, so the two cannot drift apart. The commit reads the
 * fields directly and changes none of them. It is reached in two ways: from the routine that Awake
 * starts, and from the restart event that Start subscribes to.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

// The avatars, in the order their tunables are declared.
#define LOCAL_OVERRIDE_AVATARS(X)                                                                  \
    X(White, 0, "coins")                                                                           \
    X(Star, 0, "coins")                                                                            \
    X(Seal, 0, "coins")                                                                            \
    X(Beetle, 10, "coins")                                                                         \
    X(Vulcani, 10, "gems")                                                                         \
    X(Thunder, 10, "gems")                                                                         \
    X(RandomUpper, 30, "gems")                                                                     \
    X(DingDong, 30, "gems")                                                                        \
    X(Fire, 30, "gems")                                                                            \
    X(Bobby, 30, "gems")                                                                           \
    X(Robotin, 30, "gems")                                                                         \
    X(Bolaruda, 30, "gems")                                                                        \
    X(Starrybeet, 30, "gems")                                                                      \
    X(Crow, 30, "gems")                                                                            \
    X(Warrior, 30, "gems")                                                                         \
    X(Clam, 30, "gems")                                                                            \
    X(Hormigo, 30, "gems")

// Store values a designer tunes in the scene (avatar prices and their growth, jar, timer, pack,
// continue and fusion prices), handed to the service hub as local overrides of the store's
// remote keys once the hub is up and again before every restart of the game.
class LocalOverrideParams : public engine::Component {
public:
// One row of the avatar list becomes six fields. Party and orange start from the same cost and
// coin but are tuned apart: the Beetle row sets both avatarBeetlePartyCost and
// avatarBeetleOrangeCost to 10, each with "coins". The growth factor is not part of the row and
// starts at 0.1 for each avatar.
#define LOP_AVATAR_FIELDS(Name, cost, coin)                                                        \
    int64_t avatar##Name##PartyCost = cost;                                                        \
    std::string avatar##Name##PartyCoin = coin;                                                    \
    int64_t avatar##Name##OrangeCost = cost;                                                       \
    std::string avatar##Name##OrangeCoin = coin;                                                   \
    double avatar##Name##PartyCostIncFactor = 0.1;                                                 \
    double avatar##Name##OrangeCostIncFactor = 0.1;
    // The field names are built from the row's first word, and the key tables in the source file
    // spell the same word, so renaming an avatar means changing both places.
    LOCAL_OVERRIDE_AVATARS(LOP_AVATAR_FIELDS)
#undef LOP_AVATAR_FIELDS

    int64_t vaseFirstCost = 25;
    // Each vase step is a price of its own, not derived from the one before: raising the first
    // leaves this at 50.
    int64_t vaseSecondCost = 50;
    int64_t vaseThirdCost = 75;
    int64_t vaseFourthCost = 100;
    int64_t vaseGameOverCost = 100;
    // For the vases only the amount is handed over; the commit writes no currency key for them, as
    // it does for avatars and reward timers.
    int64_t vaseBlue = 10;
    int64_t gameOverTimerCost = 10000;
    // In seconds. The default 0 is raised to MIN_COOLDOWN on handover, so the store receives 1;
    // the field itself keeps its 0.
    int64_t gameOverTimerTime = 0;
    // The gem packs hold the amount given, written to "/count", not a price. Their real-money
    // price is not set here.
    int64_t gemPack1 = 100;
    int64_t gemPack2 = 600;
    int64_t gemPack3 = 3000;
    int64_t gemPack4 = 10000;
    int64_t gemPack5 = 25000;
    // The coin pack has both sides: this is what the player pays and the next field what is given,
    // by default 10 for 1000.
    int64_t coinsPack1Cost = 10;
    int64_t coinsPack1Give = 1000;
    int64_t avatarVulcaniCost = 100; // tunable, but not handed over
    int64_t continueCostPrice = 2000;
    // Kept as a double here but narrowed to a 32-bit float on handover, so the store sees the
    // nearest float to 0.1.
    double continueCostIncFactor = 0.1;
    // The four fusion prices go to separate products, one per rarity, and are handed over without
    // a currency key.
    int64_t fusionCommonCost = 1;
    int64_t fusionRareCost = 2;
    int64_t fusionEpicCost = 3;
    int64_t fusionLegendaryCost = 4;
    // Cost, time and coin of a reward timer are matched by the digit in their names. The commit
    // gathers each group into an array of four in that order, so a further timer needs an entry in
    // all three arrays and a higher loop bound.
    int64_t reward0TimerCost = 2500;
    int64_t reward1TimerCost = 5000;
    int64_t reward2TimerCost = 7500;
    int64_t reward3TimerCost = 10000;
    // Seconds, with the same lower limit as the game-over timer: left at 0, each reward timer goes
    // over with a cooldown of 1.
    int64_t reward0TimerTime = 0;
    int64_t reward1TimerTime = 0;
    int64_t reward2TimerTime = 0;
    int64_t reward3TimerTime = 0;
    // The currency the matching cost is counted in, written next to it as "/pay_gem_type". The
    // names are those the store uses for its balances, "coins" or "gems", and the commit passes
    // the text on unchanged.
    std::string reward0TimerCoin = "coins";
    std::string reward1TimerCoin = "coins";
    std::string reward2TimerCoin = "coins";
    std::string reward3TimerCoin = "coins";

    // The shortest cooldown handed over, in seconds: a cooldown of 0 would have the store divide
    // by it for the timer's percentage.
    static constexpr int64_t MIN_COOLDOWN = 1;

    // Registers every store key with its value in the hub, then commits them.
    void CommitLocalOverrides();

    // clang-format off
#define LOP_PARTY(Name, cost, coin)                                                                \
    GD_FIELD(avatar##Name##PartyCost, "STORE", "PARTY COST"),                                      \
    GD_FIELD(avatar##Name##PartyCoin, "STORE", "PARTY COST"),
// These entry macros end in a comma, so that one expansion of the avatar list can be followed
// directly by the next or by a single entry.
#define LOP_ORANGE(Name, cost, coin)                                                               \
    GD_FIELD(avatar##Name##OrangeCost, "STORE", "ORANGE COST"),                                    \
    GD_FIELD(avatar##Name##OrangeCoin, "STORE", "ORANGE COST"),
#define LOP_PARTY_INC(Name, cost, coin)                                                            \
    GD_FIELD(avatar##Name##PartyCostIncFactor, "STORE", "PARTY COST"),
#define LOP_ORANGE_INC(Name, cost, coin)                                                           \
    GD_FIELD(avatar##Name##OrangeCostIncFactor, "STORE", "ORANGE COST"),
    // Entries are grouped by purpose rather than in field order: party costs and coins, orange
    // costs and coins, the two sets of growth factors, then the single values. A single field is
    // named here separately from its declaration, so adding one takes both steps, and a third in
    // the commit if the store is to receive it.
    GAME_DESIGN_PARAMS(LocalOverrideParams,
        LOCAL_OVERRIDE_AVATARS(LOP_PARTY)
        LOCAL_OVERRIDE_AVATARS(LOP_ORANGE)
        LOCAL_OVERRIDE_AVATARS(LOP_PARTY_INC)
        LOCAL_OVERRIDE_AVATARS(LOP_ORANGE_INC)
        GD_FIELD(vaseFirstCost, "STORE", ""),
        GD_FIELD(vaseSecondCost, "STORE", ""),
        GD_FIELD(vaseThirdCost, "STORE", ""),
        GD_FIELD(vaseFourthCost, "STORE", ""),
        GD_FIELD(vaseGameOverCost, "STORE", ""),
        GD_FIELD(vaseBlue, "STORE", ""),
        GD_FIELD(gameOverTimerCost, "STORE", ""),
        GD_FIELD(gameOverTimerTime, "STORE", ""),
        GD_FIELD(gemPack1, "STORE", ""),
        GD_FIELD(gemPack2, "STORE", ""),
        GD_FIELD(gemPack3, "STORE", ""),
        GD_FIELD(gemPack4, "STORE", ""),
        GD_FIELD(gemPack5, "STORE", ""),
        GD_FIELD(coinsPack1Cost, "STORE", ""),
        GD_FIELD(coinsPack1Give, "STORE", ""),
        GD_FIELD(avatarVulcaniCost, "STORE", ""),
        GD_FIELD(continueCostPrice, "STORE", ""),
        GD_FIELD(continueCostIncFactor, "STORE", ""),
        GD_FIELD(fusionCommonCost, "STORE", "FUSION COST"),
        GD_FIELD(fusionRareCost, "STORE", "FUSION COST"),
        GD_FIELD(fusionEpicCost, "STORE", "FUSION COST"),
        GD_FIELD(fusionLegendaryCost, "STORE", "FUSION COST"),
        GD_FIELD(reward0TimerCost, "STORE", ""),
        GD_FIELD(reward1TimerCost, "STORE", ""),
        GD_FIELD(reward2TimerCost, "STORE", ""),
        GD_FIELD(reward3TimerCost, "STORE", ""),
        GD_FIELD(reward0TimerTime, "STORE", ""),
        GD_FIELD(reward1TimerTime, "STORE", ""),
        GD_FIELD(reward2TimerTime, "STORE", ""),
        GD_FIELD(reward3TimerTime, "STORE", ""),
        GD_FIELD(reward0TimerCoin, "STORE", ""),
        GD_FIELD(reward1TimerCoin, "STORE", ""),
        GD_FIELD(reward2TimerCoin, "STORE", ""),
        GD_FIELD(reward3TimerCoin, "STORE", ""));
    // clang-format on
#undef LOP_PARTY
#undef LOP_ORANGE
#undef LOP_PARTY_INC
#undef LOP_ORANGE_INC

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // A routine, so that Awake can return at once while the wait for the hub goes on over later
    // frames.
    engine::Routine CommitWhenReady();
    // True between Start and OnDestroy, while the restart event holds this object's handler.
    bool subscribed_ = false;
};
