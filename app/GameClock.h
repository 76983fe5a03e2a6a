#pragma once

#include <chrono>
#include <optional>

// The calendar clock of the store's timers, the dailies and the unlock gem's push-backs. A run
// on a fixed clock (headless, a replayed script, --dt) counts the game's own seconds from the
// whole second it started at, so that a replay meets every timer on the same frame: a
// five-minute wait ends five minutes of game time later. A run on the wall clock keeps the
// device's clock.
// `from` names the instant the game's clock starts at, for a run that goes on where another
// left off; without one it is the device's time now.
void FollowGameClock(std::optional<std::chrono::system_clock::time_point> from = std::nullopt);
void FollowDeviceClock();
