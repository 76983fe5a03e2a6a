#include "content/BirdSpawning.h"

#include <vector>

#include "avatars/AvatarCapturer.h"
#include "content/BirdFlight.h"
#include "content/DefendTemplates.h"
#include "content/SceneParts.h"
#include "core/LevelItem.h"
#include "core/ScreenAutoKill.h"
#include "core/Visibility.h"
#include "core/Waitable.h"
#include "defend/AreaSpawner.h"
#include "defend/BirdSpawnContinuous.h"
#include "defend/CoinRing.h"
#include "defend/ComboController.h"
#include "defend/EnemyWeapons.h"
#include "defend/LevelSpawnController.h"
#include "defend/Limbo.h"
#include "defend/SpawnController.h"
#include "defend/SpawnIntervalDefinition.h"
#include "defend/SpawnWave.h"
#include "defend/TowerLevel.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "services/RemoteGameDesign.h"

using namespace engine;

namespace BirdSpawning {

namespace {

using scene_parts::Once;

// The carrier is pale so a player tells it from the birds that attack.
constexpr Color CARRIER_COLOR = Color::FromRgb(0xB3E5FC);

// Above the slots, where the birds roam.
constexpr Vector3 FLIGHT_AREA_PLACE{0, 2.1f, 0};

// Birds come in from just outside the view's sides, at the height of the flight area, and in a
// wave from above it as well.
struct SpawnerPlace {
    const char* name;
    Vector3 at;
    Vector3 normalSize;
};
constexpr SpawnerPlace SPAWNERS[] = {
    {"LeftSpawner", {-3.6f, 2.4f, 0}, {0.2f, 2.4f, 0}},
    {"RightSpawner", {3.6f, 2.4f, 0}, {0.2f, 2.4f, 0}},
    {"TopSpawner", {0, 4.6f, 0}, {4, 0.2f, 0}},
};
// In a wave every spawner sends its birds from a band above the view.
constexpr Vector3 WAVE_BOX_AT{0, 4.6f, 0};
constexpr Vector3 WAVE_BOX_SIZE{4, 0.4f, 0};

// What every attacking bird carries besides its body and flight: a body the physics moves by
// hand (so its trigger meets the avatars), the leaving of the scene once it has flown out of
// view, and the mark that keeps the fight open while it lives. A roaming bird's strategy
// switches the leaving on only when it escapes; the others fly in and out on their own paths.
void Finish(GameObject& root, bool leavesOnlyWhenEscaping) {
    auto* body = root.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* visibility = root.AddComponent<Visibility>();
    visibility->spriteRenderer = root.GetComponent<SpriteRenderer>();
    root.AddComponent<ScreenAutoKill>()->SetEnabled(!leavesOnlyWhenEscaping);
    root.AddComponent<Waitable>();
}

const Template& Formation(const char* name, const Template& bird) {
    return Once(name, [&bird](GameObject& root) {
        auto* wave = root.AddComponent<SpawnWave>();
        wave->birdTemplate = &bird;
        wave->size = 3;
        // Far enough apart to shoot them one by one.
        wave->span = 0.7f;
    });
}

struct Interval {
    const Template& bird;
    float begin, end, minFreq, maxFreq;
    bool unlimited;
    int32_t spawnLimit;
    float minLevel, maxLevel;
    LevelItem::Type waveArea;
};

// Level progress 0..1; levels counted from 1. The yellow birds come all level long, from one
// every 10 s at the edges to one every 5 s at its middle, so the first phase of a game meets
// three: a first-time player then keeps a crew for two to four minutes, where one every 5.5 s
// ended a first round in one or two; purple birds join in the second part of a level. Each later
// level brings a kind more: red birds from the second, the blue droppers that tire the crew's
// weapons from the third, and from the fourth more yellow birds in the middle of a level. Each wave
// area sends formations of its kind only (outside waves their limit of 0 keeps them quiet).
std::vector<Interval> Schedule() {
    using T = LevelItem::Type;
    return {
        {CommonBird(), 0, 1, 0.1f, 0.1f, true, 0, 1, 0, T::None},
        {PurpleBird(), 0.3f, 1, 0.03f, 0.05f, false, 4, 1, 0, T::None},
        {RedBird(), 0.4f, 1, 0.02f, 0.05f, false, 3, 2, 0, T::None},
        {RangedBird(), 0.1f, 0.9f, 0.02f, 0.04f, false, 2, 3, 0, T::None},
        {CommonBird(), 0.2f, 0.8f, 0.02f, 0.1f, false, 6, 4, 0, T::None},
        {YellowFormation(), 0, 1, 0.12f, 0.05f, false, 0, 1, 0, T::WaveYellow},
        {PurpleFormation(), 0, 1, 0.08f, 0.04f, false, 0, 1, 0, T::WavePurple},
        {RedFormation(), 0, 1, 0.08f, 0.04f, false, 0, 1, 0, T::WaveRed},
    };
}

// The orange darts of every level, by the level's progress: none in its first fifth, then more
// and more to about one every twelve seconds at its end, about one a phase in its second half.
// Their counter carries over from phase to phase.
const TowerLevel& DartLevel() {
    static const TowerLevel level = [] {
        TowerLevel l;
        l.LevelName = "Darts";
        l.Enemies.push_back({&DirectBird(), AnimationCurve{{0, 0}, {0.2f, 0}, {1, 0.08f}}});
        return l;
    }();
    return level;
}

// The darts dive from a band above the view.
constexpr Vector3 DART_SPAWNER_AT{0, 4.6f, 0};
constexpr Vector3 DART_SPAWNER_SIZE{4, 0.2f, 0};
// Seconds between two spitters of the boss: one visit at a time, more or less.
constexpr Vector2 BOSS_SPITTER_INTERVAL{10, 14};
// Where a dropper's dropping leaves it: under its body, clear of its own collider.
constexpr Vector3 DROPPER_MUZZLE{0, -0.36f, 0};

} // namespace

const Template& CommonBird() {
    return Once("CommonBird", [](GameObject& root) {
        DefendTemplates::YellowBirdBody(root);
        BirdFlight::AddCommonFlight(root);
        Finish(root, true);
    });
}

const Template& PurpleBird() {
    return Once("PurpleBird", [](GameObject& root) {
        DefendTemplates::PurpleBomberBody(root);
        BirdFlight::AddPurpleFlight(root);
        Finish(root, false);
    });
}

const Template& RedBird() {
    return Once("SwoopingRedBird", [](GameObject& root) {
        DefendTemplates::RedBirdBody(root);
        BirdFlight::AddRedFlight(root);
        Finish(root, false);
    });
}

const Template& DirectBird() {
    return Once("DirectBird", [](GameObject& root) {
        DefendTemplates::DirectBirdBody(root);
        BirdFlight::AddDirectFlight(root);
        Finish(root, false);
    });
}

const Template& RangedBird() {
    return Once("RangedBird", [](GameObject& root) {
        DefendTemplates::RangedBirdBody(root);
        GameObject* muzzle = GameObject::Create("Dropper");
        muzzle->transform()->SetParent(root.transform(), false);
        muzzle->transform()->SetLocalPosition(DROPPER_MUZZLE);
        muzzle->AddComponent<PooperWeapon>()->bulletTemplate = &DefendTemplates::EnemyDropping();
        BirdFlight::AddRangedFlight(root);
        // It stays in the flight area until it is shot down, or flies off when the run ends.
        Finish(root, true);
    });
}

const Template& CarrierBird() {
    return Once("CarrierBird", [](GameObject& root) {
        DefendTemplates::YellowBirdBody(root);
        if (auto* body = root.GetComponent<SpriteRenderer>()) body->SetColor(CARRIER_COLOR);
        BirdFlight::AddCommonFlight(root);
        Finish(root, true);
    });
}

const Template& BossBird() {
    return Once("BossBird", [](GameObject& root) {
        DefendTemplates::BossBody(root);
        GameObject* muzzle = GameObject::Create("Muzzle");
        muzzle->transform()->SetParent(root.transform(), false);
        muzzle->transform()->SetLocalPosition({0, -0.7f, 0});
        auto* weapon = muzzle->AddComponent<ScatterWeapon>();
        weapon->BulletTemplate = &BossEgg();
        weapon->BulletSpeed = 2;
        // Its brood: now and then a spitter comes out of it. Switched off when it dies.
        GameObject* brood = GameObject::Create("Brood");
        brood->transform()->SetParent(root.transform(), false);
        auto* spawner = brood->AddComponent<AreaSpawner>();
        spawner->toSpawn = &SpitterBird();
        auto* continuous = brood->AddComponent<BirdSpawnContinuous>();
        continuous->areaSpawner = spawner;
        continuous->spawnIntervalRange = BOSS_SPITTER_INTERVAL;
        BirdFlight::AddBossFlight(root);
        Finish(root, true);
    });
}

const Template& BossEgg() {
    return Once("BossEgg",
                [](GameObject& root) { DefendTemplates::BossEggBody(root, CommonBird()); });
}

const Template& SpitterBird() {
    return Once("SpitterBird", [](GameObject& root) {
        DefendTemplates::SpitterBody(root);
        BirdFlight::AddSpitterFlight(root, SpatBird());
        Finish(root, false);
    });
}

const Template& SpatBird() {
    return Once("SpitterSpat", [](GameObject& root) {
        DefendTemplates::SpatBirdBody(root);
        BirdFlight::AddSpatFlight(root);
        Finish(root, false);
    });
}

const Template& YellowFormation() { return Formation("YellowFormation", CommonBird()); }
const Template& PurpleFormation() { return Formation("PurpleFormation", PurpleBird()); }
const Template& RedFormation() { return Formation("RedFormation", RedBird()); }

SpawnController* BuildBirdSpawning(Transform* controllers, Transform* towerTop) {
    BirdFlight::BuildFlightArea(towerTop, FLIGHT_AREA_PLACE);

    GameObject* spawning = GameObject::Create("SpawnController");
    spawning->transform()->SetParent(towerTop, false);
    std::vector<Ref<AreaSpawner>> areaSpawners;
    for (const SpawnerPlace& place : SPAWNERS) {
        GameObject* go = GameObject::Create(place.name);
        go->transform()->SetParent(spawning->transform(), false);
        go->transform()->SetLocalPosition(place.at);
        auto* spawner = go->AddComponent<AreaSpawner>();
        spawner->normalSpawnAreaSize = place.normalSize;
        spawner->waveSpawnAreaPosition = WAVE_BOX_AT - place.at;
        spawner->waveSpawnAreaSize = WAVE_BOX_SIZE;
        areaSpawners.emplace_back(spawner);
    }
    int index = 0;
    for (const Interval& i : Schedule()) {
        GameObject* go = GameObject::Create("SpawnInterval");
        go->transform()->SetParent(spawning->transform(), false);
        auto* d = go->AddComponent<SpawnIntervalDefinition>();
        d->spawnTemplate = &i.bird;
        d->begin = i.begin;
        d->end = i.end;
        d->minFreq = i.minFreq;
        d->maxFreq = i.maxFreq;
        d->unlimited = i.unlimited;
        d->spawnLimit = i.spawnLimit;
        d->minLevel = i.minLevel;
        d->maxLevel = i.maxLevel;
        d->waveArea = i.waveArea;
        // Each interval takes remote values under a name of its own.
        go->AddComponent<MarrowgateUtils::GameDesignParamOverride>("SpawnInterval" +
                                                                   std::to_string(index++));
    }
    auto* controller = spawning->AddComponent<SpawnController>();
    // The darts' spawner below is the level spawner's own, not one of the schedule's.
    controller->areaSpawners = areaSpawners;

    // Below the schedule's controller, so the defend phase switches it with the rest.
    GameObject* darts = GameObject::Create("LevelSpawnController");
    darts->transform()->SetParent(spawning->transform(), false);
    darts->transform()->SetLocalPosition(DART_SPAWNER_AT);
    darts->AddComponent<AreaSpawner>()->normalSpawnAreaSize = DART_SPAWNER_SIZE;
    darts->AddComponent<LevelSpawnController>()->level = &DartLevel();

    GameObject* combo = GameObject::Create("ComboController");
    combo->transform()->SetParent(controllers, false);
    combo->AddComponent<ComboController>();

    // Rings stand where the kills were, upright.
    GameObject* rings = GameObject::Create("CoinRingSpawner");
    rings->transform()->SetParent(controllers, false);
    rings->AddComponent<CoinRingSpawner>()->ringTemplate = &DefendTemplates::CoinRing();

    GameObject* limboGo = GameObject::Create("Limbo");
    limboGo->transform()->SetParent(controllers, false);
    limboGo->AddComponent<Limbo>()->returnBirdTemplate = &CarrierBird();
    return controller;
}

} // namespace BirdSpawning
