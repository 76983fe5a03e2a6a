#pragma once

namespace engine {
class Template;
class Transform;
} // namespace engine

class SpawnController;

// The birds of a round as the player meets them: each kind's look, life and flight, the
// formations of the waves, the spawners around the tower top with the level's interval schedule,
// and limbo with its carrier bird.
namespace BirdSpawning {

const engine::Template& CommonBird(); // yellow; roams, dives and carries avatars off
const engine::Template& PurpleBird(); // zig-zags down at an avatar; takes three hits
const engine::Template& RedBird();    // swoops through an avatar on a half circle
const engine::Template& DirectBird(); // orange dart: straight through an avatar and away with it
const engine::Template& RangedBird(); // blue; hovers over avatars and drops tiring droppings
// Brings an avatar back from limbo: roams a while, then leaves with it unless shot down.
const engine::Template& CarrierBird();

// The boss of the developers' boss fight: roams the flight area dropping eggs that hatch at once
// into birds diving at the crew, and sends a spitter now and then while it lives.
const engine::Template& BossBird();
const engine::Template& BossEgg();
// A medium boss: it comes down over the defend context and spits bursts of small birds through
// the crew.
const engine::Template& SpitterBird();
const engine::Template& SpatBird();

// Three birds of one kind close behind one another, for the waves.
const engine::Template& YellowFormation();
const engine::Template& PurpleFormation();
const engine::Template& RedFormation();

// The flight area, the spawn controller with its area spawners and intervals, the level spawner
// of the darts below it, the combo counter and limbo. The flight area and the spawners ride on
// `towerTop`; the counters hang under `controllers`.
SpawnController* BuildBirdSpawning(engine::Transform* controllers, engine::Transform* towerTop);

} // namespace BirdSpawning
