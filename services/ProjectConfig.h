#pragma once

#include <cstdint>

namespace MarrowgateUtils {

// Build constants of the project.
struct ProjectConfig {
    static constexpr const char* APP_NAME = "skyrampart";
    // Also the save metadata "appVersion".
    static constexpr const char* APP_VERSION = "1.0.27";
    // Compared with the remote minimum build.
    static constexpr int32_t APP_BUILDNUMBER = 254;
    static constexpr int32_t APP_AB_VERSION = 0;
    static constexpr bool FORCE_DISABLE_CLOUD = false;
    static constexpr bool USE_ASSET_BUNDLES_URL = false;
    static constexpr const char* MAIN_LEADERBOARD = "skyrampart.leaderboard.scores";
    static constexpr const char* MAIN_LEADERBOARD_DUMMY = "skyrampart.leaderboard.scores";
    static constexpr const char* MAIN_LEADERBOARD_ANDROID = "skyrampart.leaderboard.scores";
    static constexpr bool APPLE_STORE_DEFER_PAYMENTS = true;
    static constexpr bool APPLE_FACE_TRACKING = false;
    static constexpr bool IDFA_DISABLED = false;

    enum class AdModes { BASE = 0 };
};

} // namespace MarrowgateUtils
