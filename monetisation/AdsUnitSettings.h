/*
 * Looks up the ad unit identifiers for an ad mode in a list that is scanned from the front. The
 * public getters copy the string out of the entry that Find returns, and the overloads without an
 * argument use currentAdMode.
 */
#pragma once

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "services/ProjectConfig.h"

// The ad unit identifiers per ad mode, as the scene data sets them.
class AdsUnitSettings : public Singleton<AdsUnitSettings> {
public:
    using AdModes = MarrowgateUtils::ProjectConfig::AdModes;
    struct AdModeConfig {
        AdModes adMode{};
        std::string IOSAdRewardedUnitID;
        std::string IOSAdInterstitialUnitID;
        std::string AndroidRewardedAdUnitID;
        std::string AndroidInterstitialAdUnitID;
    };

    // One entry per mode; the first entry of a mode wins.
    std::vector<AdModeConfig> adModeConfigs;
    AdModes currentAdMode{};

    // Gives an empty string when no entry carries the mode, so callers must be ready for one.
    std::string GetAdRewardedUnitId(AdModes adMode) const {
        const AdModeConfig* c = Find(adMode);
        return c != nullptr ? c->AndroidRewardedAdUnitID : std::string();
    }
    std::string GetAdInterstitialUnitId(AdModes adMode) const {
        const AdModeConfig* c = Find(adMode);
        return c != nullptr ? c->AndroidInterstitialAdUnitID : std::string();
    }
    std::string GetAdRewardedUnitId() const { return GetAdRewardedUnitId(currentAdMode); }
    std::string GetAdInterstitialUnitId() const { return GetAdInterstitialUnitId(currentAdMode); }

private:
    // The pointer refers into adModeConfigs and holds only until that vector is changed.
    const AdModeConfig* Find(AdModes adMode) const {
        for (const AdModeConfig& c : adModeConfigs)
            if (c.adMode == adMode) return &c;
        return nullptr;
    }
};
