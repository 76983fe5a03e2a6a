#pragma once

#include <functional>
#include <string>

#include "engine/Event.h"

// The rewarded videos of the ad providers.
// Not built yet: the providers; no video is ever loaded, so a request only raises the
// not-available event.
class AdsManager {
public:
    static inline engine::Event<> OnRewardedVideoNotAvailable;

    static bool HasRewardedAdLoaded() { return false; }
    static void
    UserOptToWatchRewardBasedVideo(const std::function<void(bool watched)>& /*callback*/,
                                   const std::string& /*origin*/) {
        OnRewardedVideoNotAvailable.Raise();
    }
};
