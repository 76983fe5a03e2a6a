// The platform plugin's JSON messages, read by each of the game's message classes.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/UIGraphics.h"
#include "fuzz/FuzzSupport.h"
#include "services/PlatformMessages.h"

using namespace MarrowgateUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::SilenceLogs(), true);
    (void)quiet;
    const std::string text = fuzz::Text(data, size);

    // One input goes to all four classes, so each also meets text shaped for another's message,
    // and ToString then runs on whatever the constructor made of it.
    MessageGameStateLoad(text).ToString();
    MessageProductListing(text).ToString();
    MessageProductActivation(text).ToString();
    // Made once and returned for any name, so no picture is loaded.
    static const auto picture = std::make_shared<engine::Sprite>();
    MessageLeaderboardScores(text, [](const std::string&) { return picture; }).ToString();
    return 0;
}
