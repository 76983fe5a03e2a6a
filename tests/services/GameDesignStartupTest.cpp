/*
 * Boots the whole service hub over signed files in a temporary setup and checks which values reach
 * a class first used after start-up. A test signs its design resources and stores an earlier run's
 * state, then steps the engine until the hub is ready, and only then registers its class. The
 * files and the saved state must be there before the boot, because the hub reads them while
 * starting.
 */
#include <gtest/gtest.h>

#include "tests/services/SignedAssets.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "services/Crypto.h"
#include "services/PersistentStorageLocal.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

namespace fs = std::filesystem;
using namespace MarrowgateUtils;
using Holder = RemoteGameDesignParamsHolder;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Classes first used after start-up, as the game's are; one per test, since the registry's
// tables outlive the hub.
struct Orchard {
    static inline float yield = 1;
    static inline std::string fruit = "apple";
    static inline int32_t trees = 3;
    GAME_DESIGN_PARAMS(Orchard, GD_STATIC(yield, "Farm", ""), GD_STATIC(fruit, "Farm", ""),
                       GD_STATIC(trees, "Farm", ""));
};
struct Vineyard {
    static inline float yield = 1;
    GAME_DESIGN_PARAMS(Vineyard, GD_STATIC(yield, "Farm", ""));
};
struct Meadow {
    static inline float yield = 1;
    GAME_DESIGN_PARAMS(Meadow, GD_STATIC(yield, "Farm", ""));
};

using Assets = SignedAssets;

// The names are built from the class name, as in cls_Orchard_yield. Vineyard and Meadow declare
// only the yield, so for them the other two records name tunables without an owner.
std::string Defaults(const char* cls, float yield) {
    Internal::GameDesignItemWriter w;
    const std::string prefix = std::string("cls_") + cls + "_";
    Holder::SaveParamToStream(w, "Farm", "", prefix + "yield", yield);
    Holder::SaveParamToStream(w, "Farm", "", prefix + "fruit", std::string("pear"));
    Holder::SaveParamToStream(w, "Farm", "", prefix + "trees", int32_t{12});
    Holder::SaveParamToStreamEnd(w);
    return w.bytes();
}

struct GameDesignStartupFixture : ::testing::Test {
    // Declared before the engine, so it is destroyed after it.
    Assets assets;
    engine::Engine engine;

    void SetUp() override {
        engine::Application::SetStreamingAssetsPath(assets.dir.string());
        engine::Application::SetPersistentDataPath(assets.dir.string());
        assets.Sign("settings", R"({"store": {}, "adnetwork": {}})");
    }
    void TearDown() override {
        engine.Shutdown();
        Services::DestroyInstance();
    }
    // Stores what an earlier run saved: the A/B version and the designer's edits.
    void SaveEarlierRun(int abVersion, const std::string& editName, GameDesignValue edit) {
        // This storage is local to the function and is gone before the hub starts, so the hub can
        // only see what SaveAll wrote.
        PersistentStorageLocal local;
        auto ab = std::make_shared<Internal::AB_Version>();
        ab->version = abVersion;
        local.Register(Internal::AB_Version::AB_KEY, ab, 1, false);
        Internal::GameDesignItemWriter w;
        w.WriteText(editName);
        w.WriteValue(edit);
        w.WriteText("");
        auto holder = std::make_shared<Holder::StringHolder>();
        // The holder keeps a string while the stream is binary, hence the Base64 text.
        holder->str = Crypto::Base64Encode(Crypto::Bytes(w.bytes().begin(), w.bytes().end()));
        local.Register(Holder::SAVE_KEY, holder, Holder::SAVE_VERSION, false);
        local.SaveAll();
    }
    void BootUntilReady() {
        engine::GameObject::Create(PlatformServices::OBJECT_NAME)->AddComponent<PlatformServices>();
        // At most 1000 steps of a sixtieth of a second, about 17 seconds of engine time, so a boot
        // that never becomes ready fails instead of hanging.
        for (int i = 0; i < 1000 && !Services::FullInitReady(); ++i) engine.Step(kDt);
        ASSERT_TRUE(Services::FullInitReady());
    }
};

} // namespace

TEST_F(GameDesignStartupFixture, DefaultsAndASavedEditReachAClassUsedAfterStartUp) {
    assets.Sign("gamedesign", Defaults("Orchard", 2.0f));
    // Version 0 reads the plain resource, without a number in its name.
    SaveEarlierRun(0, "cls_Orchard_yield", 2.75f);
    BootUntilReady();
    RemoteGameDesign::ProcessStaticParams<Orchard>();
    EXPECT_FLOAT_EQ(Orchard::yield, 2.75f); // the saved edit
    // The edit of 2.75 lies over the default and does not replace it.
    EXPECT_EQ(Holder::GetDefaultValue("cls_Orchard_yield"), GameDesignValue(2.0f));
    EXPECT_EQ(Orchard::fruit, "pear"); // the resource's value, not its own
    EXPECT_EQ(Orchard::trees, 12);

    // Saving keeps the edit under version 3 for the next run.
    Holder(nullptr, nullptr).SaveStateToPrefs();
    auto saved = Services::GetInstance().GetPersistentStorage().Load<Holder::StringHolder>(
        Holder::SAVE_KEY, false);
    auto bytes = Crypto::Base64Decode(saved->str);
    ASSERT_TRUE(bytes);
    // Names stand as readable text inside the decoded stream, so a plain search finds the edit.
    EXPECT_NE(std::string(bytes->begin(), bytes->end()).find("cls_Orchard_yield"),
              std::string::npos);
}

TEST_F(GameDesignStartupFixture, AnAbVersionReadsItsOwnDefaultsAndNoneWhenItIsNotShipped) {
    assets.Sign("gamedesign", Defaults("Vineyard", 2.0f));
    // The resource name is gamedesign followed by the version, so version 3 reads this one and the
    // plain resource's 2 is not used.
    assets.Sign("gamedesign3", Defaults("Vineyard", 3.0f));
    // This edit names an unknown tunable, so it has no effect on the yield checked below.
    SaveEarlierRun(3, "cls_Nothing_here", 0.0f);
    BootUntilReady();
    RemoteGameDesign::ProcessStaticParams<Vineyard>();
    EXPECT_FLOAT_EQ(Vineyard::yield, 3.0f);
}

TEST_F(GameDesignStartupFixture, AMissingVariantOrABadSignatureLoadsNoDefaults) {
    assets.Sign("gamedesign", Defaults("Meadow", 2.0f));
    assets.Sign("gamedesign4", Defaults("Meadow", 4.0f), 32, /*corrupt=*/true);
    // An edit takes hold only for a known name, so 9 would show up if either resource had been
    // loaded.
    SaveEarlierRun(4, "cls_Meadow_yield", 9.0f);
    BootUntilReady();
    // Neither the plain resource nor the tampered variant was read, so the edit found no name.
    EXPECT_FALSE(Holder::HasParam("cls_Meadow_yield"));
    RemoteGameDesign::ProcessStaticParams<Meadow>();
    // With neither default nor edit, the class keeps its own 1.
    EXPECT_FLOAT_EQ(Meadow::yield, 1.0f);
}
