/*
 * Turns the component's tunable fields into the store's remote keys and registers them in the
 * service hub. Awake processes the instance's design parameters and starts a routine that waits
 * for the hub, then commits; Start subscribes the same commit to the restart event, and OnDestroy
 * takes it off again. Two tables pair each avatar's name in the keys with pointers to its fields,
 * so one loop writes the avatar keys of both blocks; the remaining keys are written one by one or
 * from small arrays.
 */
#include "monetisation/LocalOverrideParams.h"

#include <algorithm>
#include <array>
#include <utility>

#include "services/Log.h"
#include "services/PlatformServices.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

using MarrowgateUtils::BoxedValue;
using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

namespace {

// One avatar's price keys: its name in the keys and its fields.
struct AvatarKeys {
    const char* name;
    // Member pointers rather than values: they are read through `this` at each commit, so a field
    // changed after start-up goes over with its current value.
    int64_t LocalOverrideParams::*cost;
    std::string LocalOverrideParams::*coin;
    double LocalOverrideParams::*factor;
};

// clang-format off
#define LOP_ROW(Name, lower, Block)                                                                \
    AvatarKeys{lower, &LocalOverrideParams::avatar##Name##Block##Cost,                             \
               &LocalOverrideParams::avatar##Name##Block##Coin,                                    \
               &LocalOverrideParams::avatar##Name##Block##CostIncFactor}
// The keys take the avatars in another order than the fields: robotin comes last.
#define LOP_KEY_ORDER(Block)                                                                       \
    LOP_ROW(White, "white", Block), \
    LOP_ROW(Star, "star", Block), \
    LOP_ROW(Seal, "seal", Block), \
    LOP_ROW(Beetle, "beetle", Block), \
    LOP_ROW(Vulcani, "vulcani", Block), \
    LOP_ROW(Thunder, "thunder", Block), \
    LOP_ROW(RandomUpper, "randomupper", Block), \
    LOP_ROW(DingDong, "dingdong", Block), \
    LOP_ROW(Fire, "fire", Block), \
    LOP_ROW(Bobby, "bobby", Block), \
    LOP_ROW(Bolaruda, "bolaruda", Block), \
    LOP_ROW(Starrybeet, "starrybeet", Block), \
    LOP_ROW(Crow, "crow", Block), \
    LOP_ROW(Warrior, "warrior", Block), \
    LOP_ROW(Clam, "clam", Block), \
    LOP_ROW(Hormigo, "hormigo", Block), \
    LOP_ROW(Robotin, "robotin", Block)
// Both tables must keep the same length, as the commit walks them through one pointer type that
// includes the array size. An avatar needs a row here as well as in the header's list, or its
// fields get no keys.
const std::array kPartyKeys{LOP_KEY_ORDER(Party)};
const std::array kOrangeKeys{LOP_KEY_ORDER(Orange)};
#undef LOP_KEY_ORDER
#undef LOP_ROW
// clang-format on

} // namespace

// The parameters are processed before the routine starts, so the first commit reads the fields as
// that step left them.
void LocalOverrideParams::Awake() {
    MarrowgateUtils::RemoteGameDesign::ProcessInstanceParams(*this);
    StartRoutine(CommitWhenReady());
}

void LocalOverrideParams::Start() {
    PlatformServices::OnGameWillRestart.Add(this, &LocalOverrideParams::CommitLocalOverrides);
    // OnDestroy removes the handler only when this is set, which covers a component destroyed
    // before its Start ran.
    subscribed_ = true;
}

void LocalOverrideParams::OnDestroy() {
    if (subscribed_)
        PlatformServices::OnGameWillRestart.Remove(this,
                                                   &LocalOverrideParams::CommitLocalOverrides);
    subscribed_ = false;
}

engine::Routine LocalOverrideParams::CommitWhenReady() {
    // Never in the frame the component is made: the hub's wait takes a frame at least.
    engine::RoutineHandle wait = Services::WaitForInit();
    // A wait that has already finished is skipped; the poll below still decides when the hub is
    // ready.
    if (wait.IsRunning()) co_await wait;
    while (!Services::FullInitReady()) co_await engine::WaitForSeconds(0.1f);
    CommitLocalOverrides();
}

// Reads the fields afresh on each call, so a second run before a restart registers the same keys
// with whatever the fields hold by then.
void LocalOverrideParams::CommitLocalOverrides() {
    MarrowgateUtils::Log::d("COMMIT LOCAL OVERRIDES!!!!!");
    Services& hub = Services::GetInstance();
    const auto put = [&hub](const std::string& key, BoxedValue value) {
        hub.RegisterLocalOverride(key, std::move(value));
    };
    // The hub's values hold no 64-bit float: a price factor goes over as a 32-bit one.
    const auto factor = [](double v) { return BoxedValue(static_cast<float>(v)); };
    // Raises short times to the minimum: 0 goes over as 1, while 90 stays 90.
    const auto cooldown = [](int64_t v) { return BoxedValue(std::max(v, MIN_COOLDOWN)); };
    const std::string product = "store/product/";

    const std::pair<const char*, const decltype(kPartyKeys)*> blocks[] = {{"party", &kPartyKeys},
                                                                          {"orange", &kOrangeKeys}};
    for (const auto& [block, avatars] : blocks)
        for (const AvatarKeys& avatar : *avatars) {
            // For the party block and "beetle" this gives
            // "store/product/boost.party_avatar_beetle", with 10, "coins" and 0.1 under its three
            // endings by default.
            const std::string key = product + "boost." + block + "_avatar_" + avatar.name;
            put(key + "/pay_count", this->*avatar.cost);
            put(key + "/pay_gem_type", this->*avatar.coin);
            put(key + "/price_increment_factor", factor(this->*avatar.factor));
        }
    put(product + "boost.open_vase_first/pay_count", vaseFirstCost);
    put(product + "boost.open_vase_second/pay_count", vaseSecondCost);
    put(product + "boost.open_vase_third/pay_count", vaseThirdCost);
    put(product + "boost.open_vase_fourth/pay_count", vaseFourthCost);
    put(product + "boost.open_vase_gameOver/pay_count", vaseGameOverCost);
    put(product + "boost.open_vase_blue/pay_count", vaseBlue);
    put(product + "timer.gameOver/pay_count", gameOverTimerCost);
    // Cooldowns belong to the timer itself, under "store/timer/", while the price of skipping it
    // sits under the product "timer.gameOver".
    put("store/timer/gameOver/cooldown", cooldown(gameOverTimerTime));
    // The array counts from 0 and the keys from 1, so gemPacks[0] goes to
    // "skyrampart.inapp.gems1".
    const int64_t gemPacks[] = {gemPack1, gemPack2, gemPack3, gemPack4, gemPack5};
    for (int i = 0; i < 5; ++i)
        put(product + "skyrampart.inapp.gems" + std::to_string(i + 1) + "/count", gemPacks[i]);
    put(product + "ingame.coins1/pay_count", coinsPack1Cost);
    put(product + "ingame.coins1/count", coinsPack1Give);
    put(product + "boost.open_vase_continue/pay_count", continueCostPrice);
    put(product + "boost.open_vase_continue/price_increment_factor", factor(continueCostIncFactor));
    put(product + "boost.fusion_common/pay_count", fusionCommonCost);
    put(product + "boost.fusion_rare/pay_count", fusionRareCost);
    put(product + "boost.fusion_epic/pay_count", fusionEpicCost);
    put(product + "boost.fusion_legendary/pay_count", fusionLegendaryCost);
    const int64_t rewardCosts[] = {reward0TimerCost, reward1TimerCost, reward2TimerCost,
                                   reward3TimerCost};
    const std::string* rewardCoins[] = {&reward0TimerCoin, &reward1TimerCoin, &reward2TimerCoin,
                                        &reward3TimerCoin};
    const int64_t rewardTimes[] = {reward0TimerTime, reward1TimerTime, reward2TimerTime,
                                   reward3TimerTime};
    // Reward keys count from 0, unlike the gem packs: k = 2 writes 7500 to
    // "store/product/timer.reward2/pay_count" and, with its time at 0, a cooldown of 1 to
    // "store/timer/reward2/cooldown".
    for (int k = 0; k < 4; ++k) {
        const std::string timer = "timer.reward" + std::to_string(k);
        put(product + timer + "/pay_count", rewardCosts[k]);
        put(product + timer + "/pay_gem_type", *rewardCoins[k]);
        put("store/timer/reward" + std::to_string(k) + "/cooldown", cooldown(rewardTimes[k]));
    }
    // Comes last, once every key has been registered, so a single commit covers the whole set.
    hub.CommitLocalOverrides();
}
