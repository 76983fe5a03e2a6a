/*
 * Raises the two progress events in order and expands the event list into a table that ClearAll
 * walks.
 */
#include "core/GameEventDispatcher.h"

void GameEventDispatcher::ProgressLoaded() {
    OnProgressLoaded.Raise();
    OnLateProgressLoaded.Raise();
}

#define GAME_EVENT_ENTRY(name, clearing, raise, params, args)                                      \
    EventEntry{"On" #name, [] { return On##name.count(); }, [] { On##name.Reset(); },              \
               GameEventDetail::clearing == GameEventDetail::Kept},

const std::vector<GameEventDispatcher::EventEntry>& GameEventDispatcher::AllEvents() {
    // Built on the first call. Its lambdas capture nothing, which lets them convert to the entry's
    // plain function pointers.
    static const std::vector<EventEntry> entries = {GAME_EVENT_LIST(GAME_EVENT_ENTRY)};
    return entries;
}

#undef GAME_EVENT_ENTRY

void GameEventDispatcher::ClearAll() {
    for (const EventEntry& entry : AllEvents()) {
        if (!entry.keptByClearAll) entry.reset();
    }
}
