/*
 * Loads resources by name from an assets folder built anew in a temporary directory for each test.
 * The fixture writes the files and points the streaming assets path at them, then the tests ask
 * for text or bytes and compare. A name that matches no file, or leads outside the folder, must
 * give an empty result and a warning for each load.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "tests/engine/TestSupport.h"

namespace fs = std::filesystem;
using namespace engine;
using enginetest::LogCapture;

namespace {

// An assets folder with a few files, and a secret beside it that must stay out of reach.
struct ResourcesFixture : ::testing::Test {
    ResourcesFixture() {
        std::string pattern = (fs::temp_directory_path() / "resources-test-XXXXXX").string();
        // mkdtemp fills in the X's inside `pattern` itself, so it needs a writable buffer.
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "assets" / "fonts");
        Write("assets/settings", "plain");
        Write("assets/l10n_en.json", "\xEF\xBB\xBF{\"HELLO\":\"Hello\"}");
        // The length is spelled out because the first byte is zero; built from the bare literal,
        // the string would be empty.
        Write("assets/gamedesign.bytes", std::string("\x00\x01\x02", 3));
        Write("assets/gamedesign_i.bytes", "signature");
        Write("assets/fonts/credits.txt", "line one\nline two\n");
        Write("secret.txt", "keep out");
        Application::SetStreamingAssetsPath((root / "assets").string());
    }
    ~ResourcesFixture() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }

    Engine engine;
    fs::path root;
};

} // namespace

TEST_F(ResourcesFixture, FindsResourcesByNameWithOrWithoutExtension) {
    EXPECT_EQ(Resources::LoadText("settings"), "plain");
    EXPECT_EQ(Resources::LoadText("l10n_en"), "{\"HELLO\":\"Hello\"}"); // byte order mark gone
    EXPECT_EQ(Resources::LoadText("l10n_en.json"), "{\"HELLO\":\"Hello\"}");
    EXPECT_EQ(Resources::LoadBytes("gamedesign"), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(Resources::LoadText("gamedesign_i"), "signature");
    EXPECT_EQ(Resources::LoadText("fonts/credits"), "line one\nline two\n");
}

TEST_F(ResourcesFixture, MissingOrEscapingNamesAnswerNoneWithAWarning) {
    const std::string outside = (root / "secret.txt").string();
    for (const std::string name :
         {"gamedesign3", "fonts", "", "../secret.txt", "../secret", "fonts/../../secret.txt",
          "/etc/hostname", outside.c_str(), "fonts\\credits.txt"}) {
        // A fresh capture for each name, so the two warnings counted below come from this name's
        // two loads.
        LogCapture log;
        EXPECT_EQ(Resources::LoadBytes(name), std::nullopt) << name;
        EXPECT_EQ(Resources::LoadText(name), std::nullopt) << name;
        EXPECT_EQ(log.warnings.size(), 2u) << name;
    }
}
