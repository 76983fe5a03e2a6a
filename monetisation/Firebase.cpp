/*
 * Stands in for the analytics service by writing each call to the debug log and keeping no state.
 * An event is logged twice over: once as a single line, then as one line per parameter.
 */
#include "monetisation/Firebase.h"

#include "services/Log.h"

namespace MarrowgateUtils {

namespace {
std::string ParamsText(const EventParams& parameters) {
    std::string text = "{";
    for (const auto& [key, value] : parameters) {
        // Size 1 means only the brace is there, so the first pair gets no comma. No pairs give
        // "{}", two give "{a=1, b=2}".
        if (text.size() > 1) text += ", ";
        text += key + "=" + value;
    }
    return text + "}";
}
} // namespace

void FirebaseDummy::SetUserProperty(const std::string& prop, const std::string& value) {
    Log::d("MarrowgateUtils.FirebaseDummy::SetUserProperty({0}, {1})", prop, value);
}

void FirebaseDummy::SendEvent(const std::string& name, const EventParams& parameters) {
    Log::d("MarrowgateUtils.FirebaseDummy::SendEvent({0}, {1})", name, ParamsText(parameters));
    // A value containing ", " looks like two pairs in the joined text; separate lines keep them
    // apart.
    for (const auto& [key, value] : parameters)
        Log::d(
            " ---- MarrowgateUtils.FirebaseDummy::SendEvent Params    ->>> Key = {0}, Value = {1}",
            key, value);
}

void FirebaseDummy::SendScreenView(const std::string& screenClass, const std::string& screenName) {
    Log::d("MarrowgateUtils.FirebaseDummy::SendScreenView({0}, {1})", screenClass, screenName);
}

void FirebaseDummy::SetAnalyticsCollectionEnabled(bool enabled) {
    Log::d("MarrowgateUtils.FirebaseDummy::SetAnalyticsCollectionEnabled({0})",
           std::string(enabled ? "True" : "False"));
}

} // namespace MarrowgateUtils
