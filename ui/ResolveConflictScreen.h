#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}
namespace MarrowgateUtils {
struct SaveMetadata;
}

// The cloud-conflict screen: what the local game and the cloud save each hold, and three answers
// (take the cloud save, keep the local one, keep the local one and switch cloud save off). Made
// by the widget factory, which takes a screen lock that the screen gives back when it closes.
class ResolveConflictScreen final : public engine::Component {
public:
    static constexpr const char* PLAYTIME = "playtime";
    static constexpr const char* GEMS = "gems";
    static constexpr const char* COINS = "coins";
    static constexpr const char* FEATURES = "features";
    // The unlocked avatars, which the crew row counts (the unlock manager writes them).
    static constexpr const char* AVATARS = "avatars";
    static constexpr const char* CHARACTERS_FORMAT_KEY = "CLOUD_CONFLICT_TOTAL_CHARS";
    static constexpr const char* TIME_PLAYED = "TIME_PLAYED";

    engine::Ref<engine::Text> localPlaytime, localGems, localCoins, localUnlockedCharacters;
    engine::Ref<engine::Text> remotePlaytime, remoteGems, remoteCoins, remoteUnlockedCharacters;
    // The template's fixed captions, each with the key of its text.
    std::vector<std::pair<engine::Ref<engine::Text>, std::string>> captions;

    void Setup(const MarrowgateUtils::SaveMetadata& local,
               const MarrowgateUtils::SaveMetadata& remote);
    static std::string GenTimeSpanFromMillisec(int64_t millisec);
    // `format` filled with the whole hours, the minutes and the seconds, two digits at least.
    static std::string FormatTimeSpan(std::string_view format, int64_t millisec);
    static std::string GetUnlockedCharsText(const std::string& unlockedChars);

    void ResolveCloud();
    void ResolveLocal();
    void ResolveLocalDisableRemote();

    bool answered() const { return answered_; }

private:
    // False when an answer was given already (a second click in the same frame).
    bool Answer();
    void InternalDestroy();

    bool answered_ = false;
};
