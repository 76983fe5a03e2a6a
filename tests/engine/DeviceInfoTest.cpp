/*
 * Checks where the device facts served by DeviceInfo come from and how they are replaced. A new
 * engine starts with a profile read from the machine; a test copies it, changes fields and hands
 * it back through SetProfile, after which the getters answer from the new one. An override ends
 * with its engine, so each test makes its own.
 */
#include <gtest/gtest.h>

#include "engine/DeviceInfo.h"
#include "engine/Engine.h"

using namespace engine;

// Memory sizes vary between machines, so they need only be positive. The platform and system name
// are fixed, so this passes only on Linux.
TEST(DeviceInfoTest, DefaultsDescribeThisMachine) {
    Engine engine;
    EXPECT_GT(DeviceInfo::systemMemorySize(), 0);
    EXPECT_GT(DeviceInfo::graphicsMemorySize(), 0);
    EXPECT_EQ(DeviceInfo::graphicsDeviceType(), GraphicsDeviceType::OpenGLCore);
    EXPECT_TRUE(DeviceInfo::operatingSystem().starts_with("Linux"));
    EXPECT_FALSE(DeviceInfo::deviceModel().empty());
    EXPECT_EQ(DeviceInfo::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_TRUE(DeviceInfo::SupportsTextureFormat(TextureFormat::Dxt5));
    EXPECT_FALSE(DeviceInfo::SupportsTextureFormat(TextureFormat::PvrtcRgba4));
    // The display follows the render back end until told otherwise.
    EXPECT_EQ(DeviceInfo::screenWidth(), 540);
    EXPECT_EQ(DeviceInfo::screenHeight(), 960);
}

// The values a quality check compares against read back exactly as configured, on each side
// of its thresholds (more than 700 MB, at least 256 MB, OpenGL ES 3).
TEST(DeviceInfoTest, OverridesReadBackExactly) {
    // The rows sit on the edges of the thresholds: 701 is just over the memory limit and 700 just
    // misses it, while 256 just meets the graphics limit and 255 falls short.
    struct Case {
        int memory, graphicsMemory;
        GraphicsDeviceType type;
        std::vector<TextureFormat> formats;
    };
    const Case cases[] = {
        {701, 256, GraphicsDeviceType::OpenGLES3, {TextureFormat::Etc2Rgba8}},
        {700, 256, GraphicsDeviceType::OpenGLES3, {TextureFormat::PvrtcRgba2}},
        {4096, 255, GraphicsDeviceType::OpenGLES2, {}},
        {4096, 512, GraphicsDeviceType::Vulkan, {TextureFormat::Dxt1, TextureFormat::Etc2Rgba8}},
    };
    Engine engine;
    for (const Case& c : cases) {
        // From the second row on, this copy still holds the previous row's values, so every field
        // checked below is set anew.
        DeviceProfile p = DeviceInfo::profile();
        p.systemMemorySize = c.memory;
        p.graphicsMemorySize = c.graphicsMemory;
        p.graphicsDeviceType = c.type;
        p.textureFormats = c.formats;
        p.graphicsDeviceName = "Test GPU";
        p.platform = RuntimePlatform::Android;
        p.screenWidth = 1536;
        p.screenHeight = 2048;
        DeviceInfo::SetProfile(p);

        EXPECT_EQ(DeviceInfo::systemMemorySize(), c.memory);
        EXPECT_EQ(DeviceInfo::graphicsMemorySize(), c.graphicsMemory);
        EXPECT_EQ(DeviceInfo::graphicsDeviceType(), c.type);
        EXPECT_EQ(DeviceInfo::graphicsDeviceName(), "Test GPU");
        EXPECT_EQ(DeviceInfo::platform(), RuntimePlatform::Android);
        EXPECT_EQ(DeviceInfo::screenWidth(), 1536);
        EXPECT_EQ(DeviceInfo::screenHeight(), 2048);
        // Support means being in the list and nothing else: Rgba32 is in no row and must be
        // refused each time, and the row with an empty list refuses all four.
        for (TextureFormat f : {TextureFormat::Dxt1, TextureFormat::Etc2Rgba8,
                                TextureFormat::PvrtcRgba2, TextureFormat::Rgba32}) {
            const bool listed = std::find(c.formats.begin(), c.formats.end(), f) != c.formats.end();
            EXPECT_EQ(DeviceInfo::SupportsTextureFormat(f), listed);
        }
    }
}

TEST(DeviceInfoTest, EachEngineStartsFromTheMachine) {
    {
        // The inner scope destroys this engine, and its override, before the next one starts.
        Engine engine;
        DeviceProfile p = DeviceInfo::profile();
        p.systemMemorySize = 1;
        DeviceInfo::SetProfile(p);
    }
    Engine engine;
    EXPECT_EQ(DeviceInfo::systemMemorySize(), DeviceInfo::ReadMachine().systemMemorySize);
}
