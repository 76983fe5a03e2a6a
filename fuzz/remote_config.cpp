// The desktop's remote configuration file, read at every start: its pairs, the "params" routed to
// the services that own them (game-design tunables, store, metrics, ...) and the experiments
// drawn. The hub starts once, with the shipped settings, and each input is a fetch's answer.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <system_error>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "fuzz/FuzzSupport.h"
#include "platform/RemoteConfig.h"
#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "services/PlatformServices.h"
#include "services/RemoteExperiments.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/PostPauseCountdownScreen.h"

using namespace MarrowgateUtils;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const Crypto::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A data folder of the fuzzer's own that also serves as the assets folder: the shipped settings,
// signed as the build signs them, and the remote configuration file of each input.
struct DataFolder {
    fs::path dir;

    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "tower-crew-fuzz-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        std::ifstream in(GAME_SETTINGS_JSON);
        std::stringstream settings;
        settings << in.rdbuf();
        const Crypto::Bytes data = Crypto::Gzip(settings.str());
        Write(dir / "settings", data);
        Write(dir / "settings_i",
              Crypto::HmacSha256(
                  BuildKeys::RESOURCE_KEY,
                  std::string_view(reinterpret_cast<const char*>(data.data()), data.size())));
    }
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The hub up to its full start; the engine is kept to the end of the process.
Services& StartedHub(const fs::path& dir) {
    auto* engine = new engine::Engine;
    engine::Application::SetStreamingAssetsPath(dir.string());
    engine::Application::SetPersistentDataPath(dir.string());
    // A float tunable of the game, the kind a remote text such as "nan" would break.
    RemoteGameDesign::ProcessStaticParams<PostPauseCountdownScreen>();
    engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
    for (int i = 0; i < 6000 && !Services::FullInitReady(); ++i) engine->Step(1.0f / 60.0f);
    if (!Services::FullInitReady()) std::abort(); // the rig itself is broken
    return Services::GetInstance();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::SilenceLogs(), true);
    (void)quiet;
    static const DataFolder folder;
    static Services& hub = StartedHub(folder.dir);

    const std::string path = (folder.dir / platform::DesktopRemoteConfig::FILE_NAME).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << fuzz::Text(data, size);
    auto sdk = std::make_unique<platform::DesktopRemoteConfig>(path);
    platform::DesktopRemoteConfig& config = *sdk;
    hub.SetRemoteConfigSdk(std::move(sdk));
    config.FetchAsync(std::chrono::seconds(0),
                      [](platform::FetchTaskStatus status) { hub.FetchComplete(status); });
    // Only an invited player's experiments are applied; every one is drawn all the same.
    RemoteExperiments::Select(config.GetValue("experiments"), "spring");
    return 0;
}
