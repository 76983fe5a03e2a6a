#pragma once

#include <chrono>
#include <optional>

// The calendar clock of the store's timers, the dailies and the unlock gem's push-backs. A run
// on a fixed clock (headless, a replayed script, --dt) counts the game's own seconds from the
// whole second it started at, so that a replay meets every timer on the same frame: a
// five-minute wait ends five minutes of game time later. A run on the wall clock keeps the
// device's clock.
// `from` names the instant the game's clock starts at. Without one, a run on saves goes on from
// the last whole second the calendar reached on them (see NoteGameClock), so that a script
// played on the saves another run left meets their timers the same way however long ago that
// run was; on a fresh data folder it is the device's time now. Call once the preferences store
// is open.
void FollowGameClock(std::optional<std::chrono::system_clock::time_point> from = std::nullopt);
void FollowDeviceClock();

// Keeps the calendar's whole second in the preferences, written with the next save; called after
// every frame.
void NoteGameClock();
