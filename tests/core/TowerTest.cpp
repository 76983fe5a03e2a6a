/*
 * Drives a tower through whole rebuilds and single added floors, and checks that it keeps only a
 * window of top floors while the full height is still counted. Floors that leave the window go
 * back to a pool, which also holds spares made ahead over several frames. The scene helper sets
 * the device class, which decides the window size, then builds pool, ground and tower; a test must
 * call MakeTower before it uses the tower. The device profile and the event listeners are shared
 * by the process, so the scene restores or clears them at its end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "core/Tower.h"
#include "economy/TutorialGenieState.h"
#include "engine/DeviceInfo.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "tests/engine/TestSupport.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

const engine::Template& FloorTemplate() {
    // Static, so the template is registered once however many scenes ask for it.
    static const engine::Template& floor =
        engine::Template::Register("TowerTestFloor", [](engine::GameObject& root) {
            root.AddComponent<engine::SpriteRenderer>();
        });
    return floor;
}

// Art entry i is told apart by its red channel, i / 100.
std::vector<Tower::Section> Art(int count) {
    std::vector<Tower::Section> art;
    for (int i = 0; i < count; ++i) {
        Tower::Section section;
        section.sprite.color = {static_cast<float>(i) / 100.0f, 0, 0, 1};
        // Offsets differ per entry too, so a position can show which art is on top: entry 3 gives
        // 0.3.
        section.xCenterOffset = static_cast<float>(i) / 10.0f;
        art.push_back(section);
    }
    return art;
}

int ArtOf(engine::GameObject* floor) {
    // The half rounds to the nearest whole number. Without it, a red of 0.03 that comes out as
    // 2.9999 after scaling would be cut to 2.
    return static_cast<int>(floor->GetComponent<engine::SpriteRenderer>()->color().r * 100 + 0.5f);
}

// A pool and a tower with twenty art entries, on a device of either quality class.
struct TowerScene {
    engine::Engine engine;
    // Read when the scene is constructed, before MakeTower replaces the profile, so the destructor
    // can put it back.
    engine::DeviceProfile previousProfile = engine::DeviceInfo::profile();
    Tower* tower = nullptr;
    engine::Ref<engine::GameObject> ground;
    int heightEvents = 0;

    ~TowerScene() {
        engine.Shutdown();
        // The height listener holds a pointer to this scene, so it must be gone before the scene
        // is.
        GameEventDispatcher::ClearAll();
        engine::DeviceInfo::SetProfile(previousProfile);
    }

    // A high-definition device keeps 100 floors, any other 20.
    void MakeTower(bool hd, int artEntries = 20) {
        engine::DeviceProfile profile = previousProfile;
        // Graphics memory is the same for both classes; only system memory and the graphics
        // interface tell them apart.
        profile.systemMemorySize = hd ? 2048 : 512;
        profile.graphicsMemorySize = 1024;
        profile.graphicsDeviceType =
            hd ? engine::GraphicsDeviceType::OpenGLES3 : engine::GraphicsDeviceType::OpenGLCore;
        engine::DeviceInfo::SetProfile(profile);
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        ground = engine::GameObject::Create("Ground");
        auto* go = engine::GameObject::Create("Tower");
        tower = go->AddComponent<Tower>();
        // The fields can be filled after the component is added because floors are laid only
        // later, by SetInitialHeight or AddSection.
        tower->sectionHeight = 0.5f;
        tower->sectionTemplate = &FloorTemplate();
        tower->sections = Art(artEntries);
        tower->ground = ground;
        tower->towerTop = engine::GameObject::Create("Top")->transform();
        tower->avatarSlots = engine::GameObject::Create("Slots")->transform();
        GameEventDispatcher::OnTowerHeightChanged.AddListener([this](Tower*) { ++heightEvents; });
    }
    // Counts the floors waiting in the pool, not those standing in the window.
    int Free() { return Pool::GetAvailableAmount(FloorTemplate()); }
    size_t Window() { return tower->builtSections().size(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
};

struct TowerFixture : ::testing::Test, TowerScene {};

} // namespace

TEST(TowerTest, InitialHeightsLayTheTopOfTheTowerAndWarmThePoolForTheRest) {
    struct Case {
        bool hd;
        int height;
        size_t window;
        int cachedAfterwards;
        bool groundKept;
    };
    // Laid floors and spares together make up the window: at 60 on a high-definition device, 60
    // are laid and 40 cached. At 250 the window holds floors 150 to 249 and no spare is needed.
    // Twenty floors exactly fill the small window and keep the ground; the twenty-first is the
    // first to take it.
    const Case cases[] = {
        {false, 0, 0, 20, true},  {true, 60, 60, 40, true},  {true, 250, 100, 0, false},
        {false, 20, 20, 0, true}, {false, 21, 20, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height) + (c.hd ? " hd" : " sd"));
        // A new scene for each row, so pool, ground and event count start afresh.
        TowerScene scene;
        Tower*& tower = scene.tower;
        scene.MakeTower(c.hd);
        tower->SetInitialHeight(c.height);
        EXPECT_EQ(tower->Height(), c.height);
        EXPECT_EQ(tower->InitialHeight(), c.height);
        EXPECT_EQ(tower->PartialHeight(), 0);
        EXPECT_EQ(scene.Window(), c.window);
        EXPECT_EQ(scene.heightEvents, 0) << "a rebuild raises no event";
        EXPECT_FLOAT_EQ(tower->towerTop->position().y, 0.5f * static_cast<float>(c.height));
        // Spares are made over frames and released together, so the pool is counted only after
        // some have passed.
        scene.Frames(2);
        EXPECT_EQ(scene.Free(), c.cachedAfterwards);
        EXPECT_EQ(scene.ground != nullptr, c.groundKept);
    }
}

TEST_F(TowerFixture, FloorsCycleThroughTheArtAndSitOneAboveAnother) {
    MakeTower(false);
    tower->SetInitialHeight(24);
    // The window holds floors 4 to 23; floor 23 is the last.
    engine::GameObject* top = tower->builtSections().back().get();
    // With twenty entries, floor 23 takes art 23 - 20 = 3, while floor 4 takes entry 4.
    EXPECT_EQ(ArtOf(top), 3);
    EXPECT_FLOAT_EQ(top->transform()->localPosition().y, 0.5f * 23);
    EXPECT_EQ(ArtOf(tower->builtSections().front().get()), 4);
    EXPECT_EQ(tower->GetLastSectionIndex(), 3);
    EXPECT_FLOAT_EQ(tower->avatarSlots->localPosition().x, 0.3f) << "the top floor's centre";
    tower->ResetHeight();
    // With no floor standing, the index wraps round to the last of the twenty entries.
    EXPECT_EQ(tower->GetLastSectionIndex(), 19);
}

TEST_F(TowerFixture, TheTwentyFirstFloorReturnsTheLowestAndTakesTheGround) {
    MakeTower(false);
    tower->SetInitialHeight(0);
    Frames(1);
    // Floors 0 to 19 fill the window exactly, so nothing has to leave yet.
    for (int i = 0; i < 20; ++i) tower->AddSection(false);
    // Holding the object itself lets the test tell a reused floor from a newly made one.
    engine::Ref<engine::GameObject> lowest = tower->builtSections().front();
    EXPECT_NE(ground, nullptr);
    tower->AddSection(false);
    Frames(1);
    EXPECT_EQ(Window(), 20u);
    // Back in the pool, and at once handed out again for the new top floor.
    EXPECT_EQ(tower->builtSections().back(), lowest);
    EXPECT_FLOAT_EQ(lowest->transform()->localPosition().y, 0.5f * 20);
    EXPECT_EQ(ground, nullptr);
    EXPECT_EQ(heightEvents, 21);
    // Partial height counts the floors added since the last SetInitialHeight, including those that
    // have left the window.
    EXPECT_EQ(tower->PartialHeight(), 21);
}

TEST_F(TowerFixture, AQuietFloorChangesTheHeightButRaisesNothing) {
    MakeTower(false);
    tower->SetInitialHeight(5);
    tower->AddSection(true);
    EXPECT_EQ(tower->Height(), 6);
    EXPECT_EQ(heightEvents, 0);
    for (int i = 0; i < 3; ++i) tower->AddSection(false);
    EXPECT_EQ(heightEvents, 3);
    // One quiet floor and three ordinary ones: silence affects the event, not the count.
    EXPECT_EQ(tower->PartialHeight(), 4);
}

TEST_F(TowerFixture, AfterABuildPhaseTheWindowIsNumberedAgainFromTheBottom) {
    MakeTower(false);
    tower->SetInitialHeight(30);
    for (int i = 0; i < 5; ++i) tower->AddSection(true);
    // Twenty floors laid for the rebuild, five built since.
    EXPECT_EQ(tower->lastSectionSortingOrder(), 25);
    BuildState build;
    TutorialGenieState other;
    // The state being left comes first, the one entered second, so this ends the build phase.
    GameEventDispatcher::StateChanged(&build, &other);
    int order = 0;
    for (const auto& floor : tower->builtSections()) {
        EXPECT_EQ(floor->GetComponent<engine::SpriteRenderer>()->sortingOrder(), order++);
    }
    EXPECT_EQ(tower->lastSectionSortingOrder(), 20);
    // The next floor must carry on from the new numbering, or it would leave a gap above order 19.
    tower->AddSection(true);
    EXPECT_EQ(tower->builtSections().back()->GetComponent<engine::SpriteRenderer>()->sortingOrder(),
              20);
}

TEST_F(TowerFixture, TheTutorialGeniesEndClearsTheRocks) {
    MakeTower(false);
    engine::GameObject* rock = engine::GameObject::Create("Rock");
    tower->rocks.emplace_back(rock);
    BuildState build;
    TutorialGenieState genie;
    // Entering the genie's state must leave the rock alone; the reverse change below is the one
    // that counts.
    GameEventDispatcher::StateChanged(&build, &genie);
    EXPECT_TRUE(rock->activeSelf()) << "only the genie's end does it";
    GameEventDispatcher::StateChanged(&genie, &build);
    EXPECT_FALSE(rock->activeSelf());
}

// After a defeat the level controller rebuilds the tower at the height it reached. The last
// game's floors are still in the window; they make room for the new ones, but the ground stays
// until the tower itself outgrows the window.
TEST_F(TowerFixture, ARebuildAtTheSameHeightKeepsTheGroundOfAShortTower) {
    MakeTower(false);
    tower->SetInitialHeight(0);
    for (int i = 0; i < 15; ++i) tower->AddSection(false);
    // Fifteen old and fifteen new floors pass through a window of twenty, so ten old ones are
    // pushed out. The ground must therefore go by the tower's height, 15, and not by floors
    // leaving the window.
    tower->SetInitialHeight(15);
    EXPECT_EQ(tower->Height(), 15);
    EXPECT_EQ(Window(), 20u);
    Frames(1);
    EXPECT_NE(ground, nullptr);

    for (int i = 0; i < 5; ++i) tower->AddSection(false);
    Frames(1);
    EXPECT_NE(ground, nullptr) << "twenty floors still fit the window";
    tower->AddSection(false);
    Frames(1);
    EXPECT_EQ(ground, nullptr);
}

TEST_F(TowerFixture, WithoutArtTheFloorsAreCountedAndNoneIsLaid) {
    // Set up before the tower is made, so that no error it logs is missed.
    enginetest::LogCapture log;
    MakeTower(false, 0);
    tower->SetInitialHeight(12);
    tower->AddSection(false);
    EXPECT_EQ(tower->Height(), 13);
    EXPECT_EQ(Window(), 0u);
    // Without entries there is nothing to wrap around, so -1 marks the lack of a section.
    EXPECT_EQ(tower->GetLastSectionIndex(), -1);
    ASSERT_EQ(log.errors.size(), 1u) << "said once";
    EXPECT_NE(log.errors[0].find("no section art"), std::string::npos);
}

TEST_F(TowerFixture, TheCacheSpreadsItsWorkOverFramesOnASlowMachine) {
    MakeTower(false);
    // Every read of the clock finds 8 ms more gone: three floors take a frame's budget.
    double now = 0;
    engine.SetRealtimeClock([&now] { return now += 0.008; });
    tower->SetInitialHeight(0);
    EXPECT_EQ(Free(), 0) << "the made floors are held until all exist";
    int frames = 0;
    // The limit turns a cache that never finishes into a failed check instead of an endless loop.
    while (Free() == 0 && frames < 50) {
        engine.Step(kDt);
        ++frames;
    }
    // The loop stops at the first floor to appear, so finding all twenty shows that they were
    // released together.
    EXPECT_EQ(Free(), 20);
    // Twenty floors at about three a frame need some seven frames; the bound is kept loose.
    EXPECT_GT(frames, 3);
}

TEST_F(TowerFixture, EveryChangeOfHeightIsTraced) {
    const std::string path = ::testing::TempDir() + "tower_trace.jsonl";
    ASSERT_TRUE(engine::Trace::Open(path));
    MakeTower(false);
    tower->SetInitialHeight(40);
    tower->AddSection(true);
    tower->AddSection(false);
    tower->SetInitialHeight(41);
    // Closed before reading, so that every line has reached the file.
    engine::Trace::Close();
    std::ifstream in(path);
    std::vector<int> heights;
    for (std::string line; std::getline(in, line);) {
        auto json = nlohmann::json::parse(line);
        if (json["event"] == "TowerHeightChanged") heights.push_back(json["height"].get<int>());
    }
    // A quiet floor shows with the next traced change.
    EXPECT_EQ(heights, (std::vector<int>{40, 42, 41}));
    std::remove(path.c_str());
}

TEST(TowerTest, AFloorBuiltPlaysTheBuildDustOnlyOnAHighDefinitionDevice) {
    for (bool hd : {false, true}) {
        SCOPED_TRACE(hd ? "high definition" : "standard");
        TowerScene scene;
        scene.MakeTower(hd);
        auto* dust = engine::GameObject::Create("Dust")->AddComponent<engine::ParticleEffect>();
        scene.tower->buildParticles.emplace_back(dust);
        scene.tower->SetInitialHeight(3);
        scene.Frames(1);
        // The quiet floor comes first: once the dust plays, a check that it is still would prove
        // nothing.
        scene.tower->AddSection(true);
        EXPECT_FALSE(dust->isPlaying()) << "a quiet floor plays no effect";
        scene.tower->AddSection(false);
        EXPECT_EQ(dust->isPlaying(), hd);
    }
}
