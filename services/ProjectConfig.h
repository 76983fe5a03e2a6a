/*
 * Gathers build-time settings as static constexpr members, so they need no instance and can be
 * used in constant expressions. A changed value reaches only code that is compiled again with this
 * header. The texture folders and variants sit in a nested struct, apart from the settings of the
 * app itself.
 */
#pragma once

#include <array>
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
    // The three leaderboard names hold the same text, so it makes no difference which one a caller
    // picks; to keep them equal, change all three together.
    static constexpr const char* MAIN_LEADERBOARD = "skyrampart.leaderboard.scores";
    static constexpr const char* MAIN_LEADERBOARD_DUMMY = "skyrampart.leaderboard.scores";
    static constexpr const char* MAIN_LEADERBOARD_ANDROID = "skyrampart.leaderboard.scores";
    static constexpr bool APPLE_STORE_DEFER_PAYMENTS = true;
    static constexpr bool APPLE_FACE_TRACKING = false;
    static constexpr bool IDFA_DISABLED = false;

    enum class AdModes { BASE = 0 };

    // Folders, variants and filters of the build's texture tool; the game itself reads none.
    struct TextureSettings {
        static constexpr const char* SD_BASE_DIR = "TexturesSD";
        // The length is part of the array's type: a second folder needs the 1 raised to 2, and a
        // longer list under the old length does not compile.
        static constexpr std::array<const char*, 1> HD_DIRECTORIES = {"Textures"};
        static constexpr std::array<const char*, 1> SD_PVR_DIRECTORIES = {"Textures-PVR"};
        static constexpr std::array<const char*, 1> SD_DXT_DIRECTORIES = {"Textures-DXT"};
        static constexpr std::array<const char*, 1> SD_ATC_DIRECTORIES = {"Textures-ATC"};
        static constexpr std::array<const char*, 1> OVERRIDE_DIRECTORIES = {"TexturesLow"};
        static constexpr const char* STATE_LOG = "state.log";
        static constexpr const char* ASSETS_DIRECTORY = "Assets";
        static constexpr const char* TEXTURE_FILTER = "t:Texture";
        static constexpr int32_t TEXTURE_REDUCTION = 4;
        static constexpr const char* HD_VARIANT = "hd";
        static constexpr const char* SD_PVR_VARIANT = "sd-pvr";
        static constexpr const char* SD_DXT_VARIANT = "sd-dxt";
        static constexpr const char* SD_ATC_VARIANT = "sd-atc";
    };
};

} // namespace MarrowgateUtils
