#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/Engine.h"

namespace engine {

// Scripted touches and keys keyed by frame number, replayed as if a player made them. One event a
// line, "<frame> <command> <arguments>", '#' starts a comment:
//   12 down 270 480 [finger]   finger touches at pixel (270, 480), origin bottom left
//   13 move 280 500 [finger]
//   14 up 280 500 [finger]
//   20 tap 270 480 [finger]    down on frame 20, up on frame 21
//   30 key escape              pressed on frame 30, released on frame 31
//   31 keydown space / 32 keyup space
//   40 focus lost|gained       50 pause on|off       60 quit
//   70 kill                    the process is killed once the frame is over, as the system
//                              kills a game: nothing saved, no quit handlers
// Frames count from 1, the engine's first frame.
class InputScript final : public IInputSource {
public:
    // Frames past this (about 19 days at 60 frames a second) are refused: no run gets there, and
    // a release frame computed from one can't overflow.
    static constexpr int64_t MAX_FRAME = 100'000'000;
    // Only a regular file up to this size is read.
    static constexpr uintmax_t MAX_FILE_SIZE = 4u << 20;
    // Longer bad lines are cut short when quoted in a message.
    static constexpr size_t MAX_QUOTED_LINE = 60;

    // Parses a script; on a fault returns nothing and sets `error` to one line naming it.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    InputFrame Poll(int64_t frame) override;
    // The last frame that has an event (0 for an empty script).
    int64_t lastFrame() const { return frames_.empty() ? 0 : frames_.rbegin()->first; }
    size_t eventCount() const { return events_; }

private:
    std::map<int64_t, InputFrame> frames_;
    size_t events_ = 0;
    // Frames from `emptyFrom_` up to, not including, `emptyTo_` have no input: the last look-up
    // that found none learnt it, so the frames after it, asked in order, need no look-up.
    int64_t emptyFrom_ = 0;
    int64_t emptyTo_ = 0;
};

} // namespace engine
