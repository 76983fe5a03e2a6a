#pragma once

namespace engine {
class GameObject;
class Template;
class Transform;
struct Vector3;
} // namespace engine

class BirdRndAttackStrategy;
class BossStrategy;
class DirectAttackStrategy;
class EnemiesFlightArea;
class PurpleBirdStrategy;
class RangedAttackStrategy;
class RedBirdStrategy;
class SingleMovementStrategy;
class SpitterMediumBossStrategy;

// How each kind of bird flies: its mover, move objectives and strategy, added to a bird's root as
// its template would carry them. The bird's look and life come from the bird's own template.
namespace BirdFlight {

// The box the birds roam in, hung at `localPosition` under `parent`.
EnemiesFlightArea* BuildFlightArea(engine::Transform* parent, engine::Vector3 localPosition);

// The common bird: roams the flight area with a slight wobble and dives at avatars.
BirdRndAttackStrategy* AddCommonFlight(engine::GameObject& root);
// Zig-zags down at an avatar, and zig-zags away with one.
PurpleBirdStrategy* AddPurpleFlight(engine::GameObject& root);
// Enters beside an avatar and swoops through it on a half circle.
RedBirdStrategy* AddRedFlight(engine::GameObject& root);
// Diagonal legs inside the flight area, stopping over avatars to shoot.
RangedAttackStrategy* AddRangedFlight(engine::GameObject& root);
// Straight at an avatar along one of two approaches.
DirectAttackStrategy* AddDirectFlight(engine::GameObject& root);

// The boss: slow legs between random points of the flight area, firing at each.
BossStrategy* AddBossFlight(engine::GameObject& root);

// The spitter: its clip brings it down over the defend context, sways it there while it spits
// bursts of `spat` birds three times, and takes it up and away.
SpitterMediumBossStrategy* AddSpitterFlight(engine::GameObject& root, const engine::Template& spat);
// A spat bird: along the two points its spitter hands it, through an avatar and out to a side.
SingleMovementStrategy* AddSpatFlight(engine::GameObject& root);

// Plain birds of each kind, to watch the flights on their own (the "FlightDemo" scene).
const engine::Template& DemoCommonBird();
const engine::Template& DemoPurpleBird();
const engine::Template& DemoRedBird();
const engine::Template& DemoRangedBird();
const engine::Template& DemoDirectBird();

// A tower top with the starting crew, the flight area above it and one bird of each kind coming
// in, for watching the flights without playing a round.
void BuildFlightDemoScene();

} // namespace BirdFlight
