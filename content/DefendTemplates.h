#pragma once

#include <vector>

#include "engine/SpriteRenderer.h"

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
// Bubbles: shot down by projectiles and swallowing birds, so they meet both.
constexpr int EFFECT_LAYER = 10;
// Coin rings only see projectiles.
constexpr int RING_LAYER = 11;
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

// Avatar projectiles with effects, and what they leave behind.
const engine::Template& FreezeBullet();    // encases a bird in ice; a second one shatters it
const engine::Template& FireBullet();      // burns a bird; the burning copy burns its neighbours
const engine::Template& ThunderBullet();   // charges a bird; a bolt strikes it a moment later
const engine::Template& BubbleBullet();    // wraps a bird in a rising bubble that swallows more
const engine::Template& ExplosiveBullet(); // explodes where it kills
const engine::Template& ClusterBullet();   // bursts into fragments where it kills
const engine::Template& StarTrailBullet(); // drops fragments along its path
const engine::Template& CrowBullet();      // kills a bird and leaves a vortex in its place
const engine::Template& WarriorBullet();   // a spinning blade through every bird it passes
const engine::Template& IceBlock();
const engine::Template& IceBurst();
const engine::Template& BurningCopy();
const engine::Template& StaticCharge();
const engine::Template& Thunderbolt();
const engine::Template& Bubble();
const engine::Template& Explosion();
const engine::Template& Fragment();
const engine::Template& Vortex();
// The coin ring a kill high on the screen may leave.
const engine::Template& CoinRing();
// The dirt pictures of a soiled avatar, light to heavy.
std::vector<engine::WorldSprite> PoopPictures();

// Birds' projectiles: a dropping that soils and tires an avatar.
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
void BossBody(engine::GameObject& root);       // health 30, a bird four times the size
// The spitter, a medium boss: health 6, a head trailed by three sections.
void SpitterBody(engine::GameObject& root);
void SpatBirdBody(engine::GameObject& root); // health 1, small: what the spitter spits
// The boss's egg: it hatches into `hatchling` as soon as it falls.
void BossEggBody(engine::GameObject& root, const engine::Template& hatchling);

} // namespace DefendTemplates
