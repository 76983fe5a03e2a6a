#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// One JSON object a line for runs that are checked afterwards: every line has the frame, the
// scaled game time and the event name, then the event's own fields in the order given.
class Trace {
public:
    using Fields = nlohmann::ordered_json;

    // Starts writing to `path` (truncated); false with a logged reason when it can't be opened.
    static bool Open(const std::string& path);
    // Finishes the file; false with a logged reason when any line or the file itself could not
    // be written (a full disk, say). Lines after a failed one are not written.
    static bool Close();
    static bool IsOpen();
    static void Emit(std::string_view event, const Fields& fields = Fields::object());
    // Lines written since Open (for the headless summary).
    static long linesWritten();
};

} // namespace engine
