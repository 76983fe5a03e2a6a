/*
 * Checks that packed assets read back unchanged from a bundle in memory, that damaged bundles are
 * refused with an error text, and that a manifest in tab-separated lines answers questions about
 * its bundles. Everything works on strings, without files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AssetBundle.h"

namespace {

using engine::AssetBundle;
using engine::AssetBundleManifest;

// The 6 is passed because the text holds a zero byte, which would otherwise end it early; the
// packed size, not the content, must decide where a body stops.
TEST(AssetBundleTest, PackedAssetsReadBackByNameAndTypeAndOutliveTheirBundle) {
    std::string error;
    auto bundle = AssetBundle::LoadFromMemory(
        AssetBundle::Pack({{"TextAsset", "a b", std::string("x\n\ty\0z", 6)},
                           {"Scene", "Garden", ""},
                           {"TextAsset", "empty", ""}}),
        error);
    ASSERT_NE(bundle, nullptr) << error;
    auto asset = bundle->LoadAsset("a b", "TextAsset");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->bytes, std::string("x\n\ty\0z", 6));
    // Name and type must both match.
    EXPECT_EQ(bundle->LoadAsset("a b", "Scene"), nullptr);
    EXPECT_NE(bundle->LoadAsset("empty", "TextAsset"), nullptr);
    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Garden"});
    bundle->Unload();
    EXPECT_EQ(bundle->LoadAsset("empty", "TextAsset"), nullptr);
    // The caller's pointer keeps the bytes alive after Unload, although the bundle itself no
    // longer finds its assets.
    EXPECT_EQ(asset->bytes.size(), 6u);
}

TEST(AssetBundleTest, MalformedBundlesAreRefused) {
    const std::string good = AssetBundle::Pack({{"TextAsset", "a", "hello"}});
    for (const std::string& bytes : {
             std::string("TCBUNDLE 2\n"),
             good.substr(0, good.size() - 1),                    // missing the closing newline
             good.substr(0, good.size() - 3),                    // body shorter than its size
             std::string(AssetBundle::MAGIC) + "TextAsset\ta\n", // no size
             std::string(AssetBundle::MAGIC) + "TextAsset\ta\t-1\n\n",
             std::string(AssetBundle::MAGIC) + "TextAsset\ta\t99999999999999999999\nx\n",
             std::string(AssetBundle::MAGIC) + "\ta\t1\nx\n", // no type
         }) {
        SCOPED_TRACE(bytes);
        std::string error;
        EXPECT_EQ(AssetBundle::LoadFromMemory(bytes, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(AssetBundleTest, TheManifestGivesHashesVariantsAndAllDependenciesOnce) {
    auto manifest = AssetBundleManifest::Parse("scenery\th1\ttextures.sd,music\n"
                                               "music\th2\tscenery,voices\n"
                                               "voices\th3\t\n"
                                               "textures.sd\th4\t\n");
    ASSERT_TRUE(manifest);
    // Direct dependencies come first, then those of "music". It names "scenery" in turn, so the
    // walk must survive a cycle and leave out the bundle it began with.
    EXPECT_EQ(manifest->GetAllDependencies("scenery"),
              (std::vector<std::string>{"textures.sd", "music", "voices"}));
    EXPECT_EQ(manifest->GetAllDependencies("voices"), std::vector<std::string>{});
    EXPECT_EQ(manifest->GetAllAssetBundlesWithVariant(), std::vector<std::string>{"textures.sd"});
    EXPECT_EQ(manifest->GetAssetBundleHash("music"), "h2");
    EXPECT_EQ(manifest->GetAssetBundleHash("absent"), "");
    EXPECT_FALSE(AssetBundleManifest::Parse("a\th\t\na\th\t\n")); // listed twice
    EXPECT_FALSE(AssetBundleManifest::Parse("a\th\n"));
}

} // namespace
