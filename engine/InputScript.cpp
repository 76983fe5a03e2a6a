/*
 * Turns the text of an input script into a map from frame number to that frame's raw input, then
 * hands the frames out one by one. Load checks and reads the file and passes its text to Parse,
 * which works line by line and gives up the whole script at the first bad one. Poll then answers
 * from the finished map, which nothing changes after parsing.
 */
#include "engine/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/Parse.h"

namespace engine {

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    // Without a '#', find gives npos and substr keeps the whole line. A line that is blank or only
    // a comment yields no words, and Parse skips it.
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A coordinate must be a finite number: nan or inf would be a touch nowhere on the screen.
bool TryParseCoordinate(const std::string& text, float& out) {
    return TryParse(text, out) && std::isfinite(out);
}

std::string Quoted(const std::string& line) {
    if (line.size() <= InputScript::MAX_QUOTED_LINE) return "\"" + line + "\"";
    return "\"" + line.substr(0, InputScript::MAX_QUOTED_LINE) + "...\"";
}

} // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    for (int lineNo = 1; std::getline(lines, line); ++lineNo) {
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        // Sets the message and returns nullopt, so a caller can end Parse with `return fail(...)`.
        // Line numbers count blank and comment lines too, to match what an editor shows.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + " in " + Quoted(line);
            return std::nullopt;
        };
        int64_t frame = 0;
        // This comes before the map is touched, so each key in it is a valid frame, or the one
        // after it for a release.
        if (!TryParse(w[0], frame) || frame < 1 || frame > MAX_FRAME)
            return fail("the frame must be a number from 1 to " + std::to_string(MAX_FRAME));
        if (w.size() < 2) return fail("a command is missing");
        const std::string& cmd = w[1];
        // Events on the same frame gather in one entry, in script order. The reference stays good
        // when an entry for `frame + 1` is added below, as a std::map doesn't move its elements.
        InputFrame& f = script.frames_[frame];

        if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
            float x = 0, y = 0;
            int finger = 0;
            if (w.size() < 4 || w.size() > 5 || !TryParseCoordinate(w[2], x) ||
                !TryParseCoordinate(w[3], y) ||
                (w.size() == 5 && (!TryParse(w[4], finger) || finger < 0)))
                return fail("expected '" + cmd + " X Y [FINGER]'");
            using Kind = InputFrame::Pointer::Kind;
            // A tap starts as a Down and gets its Up on the next frame: "20 tap 270 480" puts Down
            // on 20 and Up on 21, both at (270, 480).
            Kind kind = cmd == "move" ? Kind::Move : cmd == "up" ? Kind::Up : Kind::Down;
            f.pointers.push_back({finger, kind, {x, y}});
            if (cmd == "tap")
                script.frames_[frame + 1].pointers.push_back({finger, Kind::Up, {x, y}});
        } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
            // The name "none" is refused like an unknown one, as both give KeyCode::None.
            KeyCode key = w.size() == 3 ? KeyCodeFromName(w[2]) : KeyCode::None;
            if (key == KeyCode::None) return fail("expected '" + cmd + " KEYNAME'");
            // "key" passes this test and the one for the release on the next frame; "keydown" only
            // presses and "keyup" only releases.
            if (cmd != "keyup") f.keysDown.push_back(key);
            if (cmd == "keyup") f.keysUp.push_back(key);
            if (cmd == "key") script.frames_[frame + 1].keysUp.push_back(key);
        } else if (cmd == "focus") {
            if (w.size() != 3 || (w[2] != "lost" && w[2] != "gained"))
                return fail("expected 'focus lost' or 'focus gained'");
            // Focus and pause hold one value a frame, so a later line for the same frame replaces
            // an earlier one, where touches and keys add up.
            f.focus = w[2] == "gained" ? 1 : 0;
        } else if (cmd == "pause") {
            if (w.size() != 3 || (w[2] != "on" && w[2] != "off"))
                return fail("expected 'pause on' or 'pause off'");
            f.pause = w[2] == "on" ? 1 : 0;
        } else if (cmd == "quit") {
            if (w.size() != 2) return fail("'quit' takes no arguments");
            f.quit = true;
        } else if (cmd == "kill") {
            if (w.size() != 2) return fail("'kill' takes no arguments");
            f.kill = true;
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        // Counts script lines, so a tap or a key is one event though it fills two frames.
        ++script.events_;
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    // A folder, a device or a pipe is not a script, and a huge file is not one either.
    std::error_code ec;
    // The error_code overloads report a failure in `ec` instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = ec ? "can't read " + path : path + " is not a regular file";
        return std::nullopt;
    }
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > MAX_FILE_SIZE) {
        error = ec ? "can't read " + path
                   : path + " is larger than " + std::to_string(MAX_FILE_SIZE) + " bytes";
        return std::nullopt;
    }
    // Binary mode keeps the bytes as they are, so the counts match the measured size. A '\r' left
    // at a line's end is white space to Words.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't read " + path;
        return std::nullopt;
    }
    // Read no more than the limit, even if the file grew since it was measured: its measured
    // size and a byte more, then the rest in steps while there is more, so a small script takes
    // no buffer of the limit's size.
    std::string text;
    // The extra byte lets the first read run into the end of the file: for 100 bytes it asks for
    // 101, gets 100, and the stream fails, which ends the loop. Getting all 101 means the file
    // grew.
    for (size_t want = static_cast<size_t>(size) + 1; want > 0;) {
        const size_t had = text.size();
        text.resize(had + want);
        in.read(text.data() + had, static_cast<std::streamsize>(want));
        // Cuts the text back to the bytes that really arrived.
        text.resize(had + static_cast<size_t>(in.gcount()));
        if (!in) break; // its end, or a failure
        // Becomes 0, ending the loop, once the text is one byte over the limit, which the check
        // below then refuses. The text is never longer than that, so the subtraction can't wrap.
        want = std::min<size_t>(64 * 1024, MAX_FILE_SIZE + 1 - text.size());
    }
    if (text.size() > MAX_FILE_SIZE) {
        error = path + " is larger than " + std::to_string(MAX_FILE_SIZE) + " bytes";
        return std::nullopt;
    }
    auto script = Parse(text, error);
    if (!script) error = path + ": " + error;
    return script;
}

// Asking doesn't use a frame up: the same frame gives the same input again. With events on 10 and
// 20 only, asking for 11 notes 11 to 19 as empty, so 12 to 19 return at the first line and 20 is
// looked up.
InputFrame InputScript::Poll(int64_t frame) {
    if (frame >= emptyFrom_ && frame < emptyTo_) return {};
    const auto it = frames_.lower_bound(frame);
    if (it != frames_.end() && it->first == frame) return it->second;
    emptyFrom_ = frame;
    // Past the last event there is no next entry, so the empty range runs on to the largest frame
    // number.
    emptyTo_ = it != frames_.end() ? it->first : std::numeric_limits<int64_t>::max();
    return {};
}

} // namespace engine
