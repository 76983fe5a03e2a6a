#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/PlayerPrefs.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/Store.h"
#include "monetisation/StoreAndroid.h"
#include "platform/StorePlugin.h"
#include "services/PersistentStorageGameServices.h"
#include "services/TimeKeeper.h"

namespace fuzz {

// Whichever JSON type the store takes its settings in.
template <class>
struct SetupSettings;
template <class Json>
struct SetupSettings<void (MarrowgateUtils::Store::*)(const Json*, bool)> {
    using type = Json;
};
using StoreSettings = SetupSettings<decltype(&MarrowgateUtils::Store::Setup)>::type;

// A store as the game builds it at start-up, over whatever records the preferences hold, with
// billing that answers nothing and a fixed clock (so a run repeats exactly).
struct StoreRig {
    MarrowgateUtils::PersistentStorageGameServices storage{
        nullptr, std::make_unique<MarrowgateUtils::PersistentStorageLocal>()};
    MarrowgateUtils::Store store{
        std::make_unique<MarrowgateUtils::StoreAndroid>(
            std::make_unique<platform::FakeStore>([](const std::string&, const std::string&) {})),
        &storage};

    static void FixClock() {
        using namespace std::chrono;
        const auto noon = sys_days(year{2026} / March / 10) + hours(12);
        MarrowgateUtils::TimeKeeper::SetClock(
            [noon] { return MarrowgateUtils::TimeKeeper::TimePoint(noon); });
        MarrowgateUtils::TimeKeeper::SetUtcOffset(hours(0));
    }

    // Set up with a "store" section (none is a settings fault the store must survive), then the
    // queries the game's screens make and a save.
    void Run(const StoreSettings* section) {
        store.Setup(section, false);
        for (const std::string& type : {"gems", "coins"}) {
            store.GetVCCount(type);
            store.GetGiftVCCount(type);
        }
        store.UpdateAllTimers();
        store.UpdateAllTimersFullFlag();
        store.IsAllTimersFull();
        store.SecondsForAllTimersFull();
        for (const auto& [id, unused] : store.memento().timers) {
            MarrowgateUtils::IGameTimer* timer = store.GetTimer(id);
            if (timer == nullptr) continue;
            timer->RemainingTime();
            timer->RemainingTimePercent();
            timer->RemainingRounds();
            timer->MaxRounds(false);
            timer->IsRented();
            timer->RentExpireTime();
        }
        for (const std::string& sku : store.GetAllSkus()) store.GetProductListing(sku);
        store.LongTick();
        storage.SaveAll();
    }
};

} // namespace fuzz
