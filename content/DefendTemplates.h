#pragma once

namespace engine {
class GameObject;
class Template;
} // namespace engine
class UIWidgetMaker;

// The projectiles the avatars fire and the birds they fire at. Registered on first use.
namespace DefendTemplates {

// Projectiles do not touch one another, nor birds other birds.
constexpr int BULLET_LAYER = 8;
constexpr int BIRD_LAYER = 9;
void SetUpFightLayers();
// The fight's widgets on the widget factory: the kill label over a chain's victims.
void RegisterFightWidgets(UIWidgetMaker& maker);

// Avatar projectiles.
const engine::Template& PlainBullet();        // damage 1
const engine::Template& HeavyBullet();        // damage 2, a little larger
const engine::Template& PiercingBullet();     // damage 2 to every bird it passes through
const engine::Template& Pellet();             // a scatter shot's pellet
const engine::Template& ScatterShot();        // three pellets in a 60-degree fan
const engine::Template& WideScatterShot();    // five pellets in a 90-degree fan
const engine::Template& BouncingBullet();     // bounces from bird to bird, three hits
const engine::Template& LongBouncingBullet(); // five hits
const engine::Template& Missile();            // homes on the bird most in front of it
const engine::Template& DeathBullet();        // kills whatever it touches

// Birds' projectiles: a dropping that tires an avatar's weapon.
const engine::Template& EnemyDropping();

// Target birds, standing where they are placed until waves and movers come.
const engine::Template& YellowBird();   // health 1
const engine::Template& PurpleBomber(); // health 3, one point a hit, regenerates
const engine::Template& RedBird();      // a long bird with five tail sections

// Their bodies and lives, for the templates that give them a flight.
void YellowBirdBody(engine::GameObject& root);
void PurpleBomberBody(engine::GameObject& root);
void RedBirdBody(engine::GameObject& root);
void DirectBirdBody(engine::GameObject& root); // health 1, slim: a dart
void RangedBirdBody(engine::GameObject& root); // health 2, boxy

} // namespace DefendTemplates
