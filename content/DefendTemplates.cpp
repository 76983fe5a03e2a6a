#include "content/DefendTemplates.h"

#include <cmath>
#include <string>

#include "content/DefendPalette.h"
#include "content/SceneParts.h"
#include "core/FollowIngameObject.h"
#include "core/KillOnChangeState.h"
#include "core/Visibility.h"
#include "defend/BasicEffectDealers.h"
#include "defend/BasicEffectReceivers.h"
#include "defend/BirdLife.h"
#include "defend/BomberLife.h"
#include "defend/Bullet.h"
#include "defend/CoinRing.h"
#include "defend/EffectColorChange.h"
#include "defend/EffectDealersController.h"
#include "defend/ElementEffects.h"
#include "defend/FollowObject.h"
#include "defend/FreezeEffects.h"
#include "defend/PoopEffects.h"
#include "defend/RedBirdLife.h"
#include "defend/Rotation.h"
#include "defend/SpawnedEffects.h"
#include "defend/SpitterSection.h"
#include "defend/VortexEffects.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/UIWidgetMaker.h"

using engine::Color;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::SpriteShape;
using engine::Template;
using engine::Vector2;

namespace {

using scene_parts::Child;
using scene_parts::Once;
using scene_parts::Paint;
using scene_parts::Shape;

// Projectiles and birds are drawn over the tower and the avatars.
constexpr int BULLET_ORDER = 20;
constexpr int BIRD_ORDER = 10;

// A round projectile that flies straight, dies out of view and damages what it touches.
template <class B = Bullet>
B* MakeBullet(GameObject& root, float radius, Color color, float damage, bool singleTarget,
              bool diesOnBirds = true) {
    root.SetLayer(DefendTemplates::BULLET_LAYER);
    Paint(root, SpriteShape::Ellipse, {radius * 2, radius * 2}, color, BULLET_ORDER);
    auto* collider = root.AddComponent<engine::SphereCollider>();
    collider->SetRadius(radius);
    collider->SetIsTrigger(true);
    root.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    // A little beyond the edge, so a projectile leaves the screen before it goes.
    auto* visibility = root.AddComponent<Visibility>();
    visibility->leftMargin = visibility->rightMargin = 0.05f;
    visibility->topMargin = visibility->bottomMargin = 0.05f;
    auto* bullet = root.AddComponent<B>();
    bullet->sfxBulletSwitch = "plain";
    root.AddComponent<EffectDealersController>()->dispatchCombo = true;
    if (damage > 0) {
        auto* dealer = root.AddComponent<DamageEffectDealer>();
        dealer->damage = damage;
        dealer->singleTarget = singleTarget;
    }
    if (diesOnBirds) root.AddComponent<BulletDestroyEffectReceiver>();
    return bullet;
}

// What every bird takes from the avatars' effects: ice, the vortex, the crow, fire, thunder and
// bubbles.
void AddEffectReceivers(GameObject& root) {
    auto* ice = root.AddComponent<FreezeEffectReceiver>();
    ice->freezeEffect = &DefendTemplates::IceBlock();
    ice->destroyParticlesTemplate = &DefendTemplates::IceBurst();
    root.AddComponent<VortexEffectReceiver>();
    root.AddComponent<CrowEffectReceiver>();
    root.AddComponent<FireEffectReceiver>()->fireEffect = &DefendTemplates::BurningCopy();
    auto* thunder = root.AddComponent<ThunderEffectReceiver>();
    thunder->staticEffect = &DefendTemplates::StaticCharge();
    thunder->thunder = &DefendTemplates::Thunderbolt();
    auto* bubble = root.AddComponent<BubbleEffectReceiver>();
    bubble->bubbleTemplate = &DefendTemplates::Bubble();
}

// A bird's body with the receivers every bird has: damage, death and a white hit flash.
template <class L>
L* MakeBird(GameObject& root, SpriteShape shape, Vector2 size, Color color, float health) {
    root.SetLayer(DefendTemplates::BIRD_LAYER);
    auto* body = Paint(root, shape, size, color, BIRD_ORDER);
    GameObject* beak = Child(root, "Beak", {size.x * 0.5f, 0, 0});
    Paint(*beak, SpriteShape::Polygon, {0.2f, 0.12f}, palette::BIRD_BEAK, BIRD_ORDER + 1)
        ->SetPolygon({{0, 0.06f}, {0.18f, 0}, {0, -0.06f}});
    auto* collider = root.AddComponent<engine::CapsuleCollider>();
    collider->SetDirection(engine::CapsuleDirection::X);
    collider->SetRadius(size.y * 0.5f);
    collider->SetHeight(size.x);
    collider->SetIsTrigger(true);
    auto* life = root.AddComponent<L>();
    life->health = health;
    life->spriteRenderer = body;
    root.AddComponent<DamageEffectReceiver>();
    root.AddComponent<DeathEffectReceiver>();
    AddEffectReceivers(root);
    // A projectile that touches a bird dies there, or bounces on to the next bird.
    root.AddComponent<EffectDealersController>();
    root.AddComponent<BounceBulletDestroyEffectDealer>()->singleTarget = false;
    auto* flash = root.AddComponent<EffectColorChange>();
    flash->effectColor = palette::HIT_FLASH;
    // Long enough to be seen at 60 frames a second.
    flash->colorDuration = 0.06f;
    flash->spriteRenderers = {body};
    return life;
}

} // namespace

namespace DefendTemplates {

void SetUpFightLayers() {
    engine::Physics::IgnoreLayerCollision(BULLET_LAYER, BULLET_LAYER, true);
    engine::Physics::IgnoreLayerCollision(BIRD_LAYER, BIRD_LAYER, true);
    engine::Physics::IgnoreLayerCollision(EFFECT_LAYER, EFFECT_LAYER, true);
    for (int other = 0; other < 32; ++other)
        if (other != BULLET_LAYER) engine::Physics::IgnoreLayerCollision(RING_LAYER, other, true);
}

void RegisterFightWidgets(UIWidgetMaker& maker) {
    // The chain's count in large bright digits, a little above the kill.
    const Template& label = Once("KillLabel", [](GameObject& root) {
        engine::RectTransform::Require(&root)->SetSizeDelta({120, 60});
        root.AddComponent<FollowIngameObject>()->ingameOffset = {0, 0.4f, 0};
        GameObject* digits = Child(root, "Kills", {0, 0, 0});
        engine::RectTransform::Require(digits)->SetSizeDelta({120, 60});
        auto* text = digits->AddComponent<engine::Text>();
        text->SetFontSize(44);
        text->SetColor(palette::KILL_LABEL);
        text->SetAlignment(engine::TextAnchor::MiddleCenter);
        text->SetRaycastTarget(false);
    });
    maker.killLabel = {&label, UIWidgetMaker::Order::Last};
}

const Template& PlainBullet() {
    return Once("PlainBullet",
                [](GameObject& root) { MakeBullet(root, 0.1f, palette::BULLET_PLAIN, 1, true); });
}

const Template& HeavyBullet() {
    return Once("HeavyBullet", [](GameObject& root) {
        MakeBullet(root, 0.14f, palette::BULLET_HEAVY, 2, true)->sfxBulletSwitch = "heavy";
    });
}

const Template& PiercingBullet() {
    return Once("PiercingBullet", [](GameObject& root) {
        // Not single-target, and nothing on it for the birds to destroy: every bird it passes
        // through takes the damage.
        MakeBullet(root, 0.09f, palette::BULLET_HEAVY, 2, false, false)->rotateOnShoot = true;
    });
}

const Template& Pellet() {
    return Once("Pellet", [](GameObject& root) {
        // The scatter shot lends the pellet its own damage dealer; the shot as a whole decides
        // whether it missed.
        MakeBullet(root, 0.06f, palette::BULLET_PELLET, 0, true)->ignoreMissCombo = true;
        root.GetComponent<Bullet>()->sfxBulletSwitch.clear();
    });
}

namespace {
void MakeScatter(GameObject& root, int pellets, float amplitude, float damage) {
    // Not single-target: the one dealer serves every pellet, and each pellet's hit counts.
    auto* shot = MakeBullet<ScatterBullet>(root, 0.08f, palette::BULLET_PELLET, damage, false);
    shot->pelletTemplate = &Pellet();
    shot->pelletsCount = pellets;
    shot->scatterAmplitude = amplitude;
    shot->sfxBulletSwitch = "scatter";
    // The shot itself only carries the pellets' dealer: it stops at once and is not drawn.
    root.GetComponent<engine::SpriteRenderer>()->SetColor(Color::clear());
    root.GetComponent<engine::Collider>()->SetEnabled(false);
    shot->checkVisibilityForDie = false;
}
} // namespace

const Template& ScatterShot() {
    return Once("ScatterShot", [](GameObject& root) { MakeScatter(root, 3, 60, 1); });
}

const Template& WideScatterShot() {
    return Once("WideScatterShot", [](GameObject& root) { MakeScatter(root, 5, 90, 2); });
}

namespace {
void MakeBouncing(GameObject& root, int hits, float damage) {
    // Not single-target, so each bird it bounces to takes the damage.
    auto* bullet = MakeBullet(root, 0.1f, palette::BULLET_BOUNCE, damage, false, false);
    bullet->bulletBounce = Bullet::BulletBounce::fromAnywhere;
    bullet->sfxBulletSwitch = "bounce";
    auto* bounce = root.AddComponent<MultitargetBulletDestroyEffectReceiver>();
    bounce->maxHits = hits;
    bounce->radio = 3;
}
} // namespace

const Template& BouncingBullet() {
    return Once("BouncingBullet", [](GameObject& root) { MakeBouncing(root, 3, 1); });
}

const Template& LongBouncingBullet() {
    return Once("LongBouncingBullet", [](GameObject& root) { MakeBouncing(root, 5, 2); });
}

const Template& Missile() {
    return Once("Missile", [](GameObject& root) {
        auto* missile = MakeBullet<MissileWithTarget>(root, 0.1f, palette::BULLET_MISSILE, 2, true);
        missile->sfxBulletSwitch = "missile";
        root.GetComponent<engine::SpriteRenderer>()->SetShape(SpriteShape::Polygon);
        root.GetComponent<engine::SpriteRenderer>()->SetPolygon(
            {{0, 0.16f}, {0.08f, -0.1f}, {-0.08f, -0.1f}});
        GameObject* crosshair = Child(root, "Crosshair", {0, 0, 0});
        auto* ring = Paint(*crosshair, SpriteShape::Ellipse, {0.5f, 0.5f}, palette::CROSSHAIR,
                           BULLET_ORDER + 1);
        ring->SetSortingOrder(BULLET_ORDER + 1);
        missile->crosshair = crosshair->transform();
        // The missile's own sprite, not the crosshair's, hides at its death.
        missile->sRenderer = root.GetComponent<engine::SpriteRenderer>();
    });
}

const Template& DeathBullet() {
    return Once("DeathBullet", [](GameObject& root) {
        MakeBullet(root, 0.12f, palette::BULLET_DEATH, 0, true)->sfxBulletSwitch = "death";
        root.AddComponent<DeathEffectDealer>()->kill = true;
    });
}

// ---- Effects

namespace {

constexpr int EFFECT_ORDER = BIRD_ORDER + 5;

// What a projectile leaves behind: it lives `lifetime` seconds (0: until it leaves the view or
// something ends it) and counts as a projectile in flight meanwhile.
BulletSpawnedEffect* MakeSpawnedEffect(GameObject& root, int layer, float lifetime,
                                       bool checkVisibility) {
    root.SetLayer(layer);
    auto* effect = root.AddComponent<BulletSpawnedEffect>();
    effect->lifetime = lifetime;
    effect->checkVisibilityForDie = checkVisibility;
    effect->destroyDelay = 0;
    if (checkVisibility) root.AddComponent<Visibility>();
    root.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    return effect;
}

// Contacts with what it touches, in the chain of the shot it was linked to.
EffectDealersController* AddDealers(GameObject& root) {
    return root.AddComponent<EffectDealersController>();
}

engine::SphereCollider* TriggerSphere(GameObject& root, float radius) {
    auto* collider = root.AddComponent<engine::SphereCollider>();
    collider->SetRadius(radius);
    collider->SetIsTrigger(true);
    return collider;
}

// A short burst of `count` shards thrown out around a point, gone after a moment.
void MakeBurst(GameObject& root, int count, float reach, Vector2 shard, Color color) {
    MakeSpawnedEffect(root, 0, 0.3f, false);
    for (int i = 0; i < count; ++i) {
        const float a = engine::Mathf::PI * 2 * static_cast<float>(i) / static_cast<float>(count);
        GameObject* piece = Child(root, "Shard", {std::cos(a) * reach, std::sin(a) * reach, 0});
        piece->transform()->SetLocalRotation(
            engine::Quaternion::Euler(0, 0, a * engine::Mathf::Rad2Deg));
        Paint(*piece, SpriteShape::Polygon, shard, color, EFFECT_ORDER)
            ->SetPolygon(
                {{shard.x / 2, 0}, {0, shard.y / 2}, {-shard.x / 2, 0}, {0, -shard.y / 2}});
    }
}

// A projectile drawn as a small diamond, for the ones whose shape tells their effect.
void Diamond(GameObject& root, float size) {
    auto* sprite = root.GetComponent<SpriteRenderer>();
    sprite->SetShape(SpriteShape::Polygon);
    sprite->SetPolygon({{size, 0}, {0, size}, {-size, 0}, {0, -size}});
}

} // namespace

const Template& IceBlock() {
    return Once("IceBlock", [](GameObject& root) {
        // The bird shows through its ice.
        Paint(root, SpriteShape::RoundedRectangle, {0.8f, 0.62f}, palette::ICE_BLOCK, EFFECT_ORDER);
        Shape("Shine", root.transform(), {-0.2f, 0.15f, 0}, {0.12f, 0.2f}, palette::ICE_SHARD,
              SpriteShape::Ellipse, EFFECT_ORDER + 1);
    });
}

const Template& IceBurst() {
    return Once("IceBurst", [](GameObject& root) {
        MakeBurst(root, 6, 0.3f, {0.22f, 0.12f}, palette::ICE_SHARD);
    });
}

const Template& FreezeBullet() {
    return Once("FreezeBullet", [](GameObject& root) {
        // No damage: the ice holds the bird, a second freezing shot shatters it.
        MakeBullet(root, 0.1f, palette::BULLET_ICE, 0, true)->sfxBulletSwitch = "ice";
        Diamond(root, 0.13f);
        auto* dealer = root.AddComponent<FreezeEffectDealer>();
        dealer->freezeDuration = 3;
        dealer->destroyParticlesTemplate = &IceBurst();
    });
}

const Template& BurningCopy() {
    return Once("BurningCopy", [](GameObject& root) {
        // Long enough to reach the birds flying beside it, short enough not to linger.
        MakeSpawnedEffect(root, BULLET_LAYER, 0.9f, true);
        TriggerSphere(root, 0.4f);
        AddDealers(root);
        auto* fire = root.AddComponent<FireEffectDealer>();
        fire->singleTarget = false;
        fire->audioHitEvent = "sfx_effect_fire";
        GameObject* burned = Shape("Burned", root.transform(), {0, 0, 0}, {0.55f, 0.4f},
                                   palette::FIRE_BURNED, SpriteShape::Ellipse, EFFECT_ORDER);
        fire->spriteRenderer = burned->GetComponent<SpriteRenderer>();
        GameObject* flame = Child(root, "Flame", {0, 0.22f, 0});
        Paint(*flame, SpriteShape::Polygon, {0.4f, 0.5f}, palette::FIRE_FLAME, EFFECT_ORDER + 1)
            ->SetPolygon(
                {{0, 0.3f}, {0.18f, -0.05f}, {0.1f, -0.18f}, {-0.1f, -0.18f}, {-0.18f, -0.05f}});
    });
}

const Template& FireBullet() {
    return Once("FireBullet", [](GameObject& root) {
        MakeBullet(root, 0.11f, palette::BULLET_FIRE, 0, true)->sfxBulletSwitch = "fire";
        root.AddComponent<FireEffectDealer>();
    });
}

const Template& StaticCharge() {
    return Once("StaticCharge", [](GameObject& root) {
        Paint(root, SpriteShape::Ellipse, {0.8f, 0.8f}, palette::STATIC_CHARGE, EFFECT_ORDER);
        root.AddComponent<FollowObject>();
    });
}

const Template& Thunderbolt() {
    return Once("Thunderbolt", [](GameObject& root) {
        // A flash that strikes the bird and whatever flies just above and below it.
        MakeSpawnedEffect(root, BULLET_LAYER, 0.25f, false);
        auto* box = root.AddComponent<engine::BoxCollider>();
        box->SetSize({0.6f, 2.4f, 1});
        box->SetIsTrigger(true);
        AddDealers(root);
        auto* damage = root.AddComponent<DamageEffectDealer>();
        damage->damage = 3;
        damage->singleTarget = false;
        damage->effectName = "Thunder";
        // A zig-zag of three strokes from the top down.
        const float tilt[] = {-25, 25, -25};
        for (int i = 0; i < 3; ++i) {
            GameObject* stroke = Child(root, "Stroke", {0, 0.8f - 0.8f * static_cast<float>(i), 0});
            stroke->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, tilt[i]));
            Paint(*stroke, SpriteShape::Rectangle, {0.1f, 0.85f}, palette::BOLT, EFFECT_ORDER);
        }
    });
}

const Template& ThunderBullet() {
    return Once("ThunderBullet", [](GameObject& root) {
        MakeBullet(root, 0.1f, palette::BULLET_THUNDER, 0, true)->sfxBulletSwitch = "thunder";
        Diamond(root, 0.12f);
        root.AddComponent<ThunderEffectDealer>()->staticDuration = 0.8f;
    });
}

const Template& Bubble() {
    return Once("Bubble", [](GameObject& root) {
        auto* life = MakeSpawnedEffect(root, EFFECT_LAYER, 8, true);
        life->soundEventOnDie = "sfx_effect_bubble_pop";
        auto* visibility = root.GetComponent<Visibility>();
        visibility->topMargin = 0.1f;
        // The collider's radius is a quarter of the picture's scale, as the bubble grows.
        TriggerSphere(root, BubbleEffectDealer::startScale * 0.25f);
        AddDealers(root);
        GameObject* art = Child(root, "Art", {0, 0, 0});
        Paint(*art, SpriteShape::Ellipse, {0.5f, 0.5f}, palette::BUBBLE, EFFECT_ORDER);
        Shape("Shine", art->transform(), {-0.12f, 0.12f, 0}, {0.1f, 0.07f}, palette::BUBBLE_SHINE,
              SpriteShape::Ellipse, EFFECT_ORDER + 1);
        auto* bubble = root.AddComponent<BubbleEffectDealer>();
        bubble->isBubble = true;
        bubble->singleTarget = false;
        bubble->artTransform = art->transform();
        // A shot pops it, and dies on it.
        root.AddComponent<DeathByAnyEffectReceiver>();
        root.AddComponent<BulletDestroyEffectDealer>()->singleTarget = false;
    });
}

const Template& BubbleBullet() {
    return Once("BubbleBullet", [](GameObject& root) {
        MakeBullet(root, 0.12f, palette::BULLET_BUBBLE, 0, true)->sfxBulletSwitch = "bubble";
        root.AddComponent<BubbleEffectDealer>();
    });
}

const Template& Explosion() {
    return Once("Explosion", [](GameObject& root) {
        MakeSpawnedEffect(root, BULLET_LAYER, 0, false);
        auto* wave = root.AddComponent<::Explosion>();
        wave->duration = 0.35f;
        // Out fast to its full size, then back a little.
        wave->shockWaveCurve = engine::AnimationCurve{{0, 0}, {0.4f, 1}, {1, 0.7f}};
        TriggerSphere(root, 0.9f);
        AddDealers(root);
        auto* damage = root.AddComponent<DamageEffectDealer>();
        damage->damage = 2;
        damage->singleTarget = false;
        damage->effectName = "Explosion";
        Paint(root, SpriteShape::Ellipse, {1.8f, 1.8f}, palette::EXPLOSION, EFFECT_ORDER);
        Shape("Core", root.transform(), {0, 0, 0}, {0.9f, 0.9f}, palette::EXPLOSION_CORE,
              SpriteShape::Ellipse, EFFECT_ORDER + 1);
    });
}

const Template& ExplosiveBullet() {
    return Once("ExplosiveBullet", [](GameObject& root) {
        MakeBullet(root, 0.12f, palette::BULLET_EXPLOSIVE, 1, true)->sfxBulletSwitch = "heavy";
        auto* trigger = root.AddComponent<ExplosionTrigger>();
        trigger->body = &root;
        trigger->bulletExplosionTemplate = &Explosion();
        // A small jolt of the camera, over in about a quarter of a second.
        trigger->cameraShakeAmp = {0.06f, 0.06f, 0};
        trigger->cameraShakeFreq = {25, 30, 1};
        trigger->cameraShakeDecay = {20, 20, 20};
    });
}

const Template& Fragment() {
    return Once("Fragment", [](GameObject& root) {
        // Part of the shot that made it: never a miss of its own.
        auto* shard = MakeBullet(root, 0.06f, palette::FRAGMENT, 1, true);
        shard->ignoreMissCombo = true;
        shard->sfxBulletSwitch.clear();
        Diamond(root, 0.08f);
        root.GetComponent<DamageEffectDealer>()->effectName = "Fragments";
    });
}

const Template& ClusterBullet() {
    return Once("ClusterBullet", [](GameObject& root) {
        MakeBullet(root, 0.11f, palette::FRAGMENT, 1, true)->sfxBulletSwitch = "scatter";
        auto* burst = root.AddComponent<FragmentationTrigger>();
        burst->body = &root;
        burst->bulletFragmentTemplate = &Fragment();
        burst->fragments = 6;
        // Six world units a second.
        burst->fragmentationForce = 6;
        burst->gravityCounterFactor = 0;
    });
}

const Template& StarTrailBullet() {
    return Once("StarTrailBullet", [](GameObject& root) {
        MakeBullet(root, 0.1f, palette::FRAGMENT, 1, true)->sfxBulletSwitch = "scatter";
        Diamond(root, 0.14f);
        auto* trail = root.AddComponent<FragmentationContinuousPerDistance>();
        trail->body = &root;
        trail->bulletFragmentTemplate = &Fragment();
        // Two shards to the sides every world unit and a half, after the first unit.
        trail->fragments = 2;
        trail->fragmentationAmplitude = 180;
        trail->fragmentationForce = 4;
        trail->gravityCounterFactor = 0;
        trail->fragmentsDistance = 1.5f;
        trail->startDelay = 1;
    });
}

const Template& Vortex() {
    return Once("Vortex", [](GameObject& root) {
        root.SetLayer(BULLET_LAYER);
        auto* vortex = root.AddComponent<::Vortex>();
        vortex->lifeTime = 3;
        root.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        TriggerSphere(root, 1.3f);
        AddDealers(root);
        auto* pull = root.AddComponent<VortexEffectDealer>();
        pull->singleTarget = false;
        Paint(root, SpriteShape::Ellipse, {2.6f, 2.6f}, palette::VORTEX, EFFECT_ORDER - 1);
        // Three arms turning about the centre.
        GameObject* arms = Child(root, "Arms", {0, 0, 0});
        arms->AddComponent<Rotation>()->rotationVelocity = {0, 0, 270};
        for (int i = 0; i < 3; ++i) {
            const float a = engine::Mathf::PI * 2 * static_cast<float>(i) / 3;
            GameObject* arm = Child(*arms, "Arm", {std::cos(a) * 0.6f, std::sin(a) * 0.6f, 0});
            arm->transform()->SetLocalRotation(
                engine::Quaternion::Euler(0, 0, a * engine::Mathf::Rad2Deg + 60));
            Paint(*arm, SpriteShape::Ellipse, {0.9f, 0.18f}, palette::VORTEX_ARM, EFFECT_ORDER);
        }
        GameObject* center = Child(root, "Center", {0, 0, 0});
        vortex->centerSprite = Paint(*center, SpriteShape::Ellipse, {0.4f, 0.3f},
                                     palette::BIRD_YELLOW, EFFECT_ORDER + 1);
        center->AddComponent<Rotation>()->rotationVelocity = {0, 0, -360};
    });
}

const Template& CrowBullet() {
    return Once("CrowBullet", [](GameObject& root) {
        MakeBullet(root, 0.12f, palette::BULLET_CROW, 0, true)->sfxBulletSwitch = "death";
        auto* sprite = root.GetComponent<SpriteRenderer>();
        sprite->SetShape(SpriteShape::Polygon);
        sprite->SetPolygon({{0.16f, 0}, {-0.1f, 0.12f}, {-0.04f, 0}, {-0.1f, -0.12f}});
        root.GetComponent<Bullet>()->rotateOnShoot = true;
        root.AddComponent<CrowEffectDealer>()->vortexTemplate = &Vortex();
    });
}

const Template& WarriorBullet() {
    return Once("WarriorBullet", [](GameObject& root) {
        // Like the piercing shot, every bird it passes through takes the damage.
        MakeBullet<BulletWarrior>(root, 0.12f, palette::BULLET_HEAVY, 2, false, false)
            ->sfxBulletSwitch = "heavy";
        auto* sprite = root.GetComponent<SpriteRenderer>();
        sprite->SetShape(SpriteShape::Polygon);
        sprite->SetPolygon({{0.2f, 0}, {0, 0.06f}, {-0.2f, 0}, {0, -0.06f}});
        root.AddComponent<Rotation>()->rotationVelocity = {0, 0, 720};
    });
}

const Template& CoinRing() {
    return Once("CoinRing", [](GameObject& root) {
        root.SetLayer(RING_LAYER);
        auto* ring = root.AddComponent<::CoinRing>();
        ring->scaleDuration = 0.25f;
        auto* visibility = root.AddComponent<Visibility>();
        visibility->leftMargin = visibility->rightMargin = 0.1f;
        // A hoop of coins seen from the side, projectiles passing up or down through it.
        constexpr int COINS = 10;
        constexpr float HALF_WIDTH = 0.55f;
        constexpr float HALF_HEIGHT = 0.18f;
        for (int i = 0; i < COINS; ++i) {
            const float a = engine::Mathf::PI * 2 * static_cast<float>(i) / COINS;
            Shape("Coin", root.transform(),
                  {std::cos(a) * HALF_WIDTH, std::sin(a) * HALF_HEIGHT, 0}, {0.16f, 0.16f},
                  palette::COIN_RING, SpriteShape::Ellipse,
                  EFFECT_ORDER + (std::sin(a) < 0 ? 1 : -1));
        }
        for (float side : {-1.0f, 1.0f}) {
            GameObject* rim =
                Shape("Rim", root.transform(), {side * HALF_WIDTH, 0, 0}, {0.1f, 0.4f},
                      palette::COIN_RING_RIM, SpriteShape::RoundedRectangle, EFFECT_ORDER + 2);
            rim->SetLayer(RING_LAYER);
            rim->AddComponent<CoinRingBorder>();
        }
        // The two halves of the opening: a projectile that leaves one while in the other passed.
        auto side = [&root](const char* name, float y) {
            GameObject* go = Child(root, name, {0, y, 0});
            go->SetLayer(RING_LAYER);
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->SetSize({HALF_WIDTH * 2 - 0.1f, HALF_HEIGHT, 1});
            box->SetIsTrigger(true);
            return go->AddComponent<CoinRingTrigger>();
        };
        ring->bottomTrigger = side("Bottom", -HALF_HEIGHT / 2);
        ring->topTrigger = side("Top", HALF_HEIGHT / 2);
        root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    });
}

std::vector<engine::WorldSprite> PoopPictures() {
    // Light to heavy: a splash that grows with the dirt.
    std::vector<engine::WorldSprite> pictures;
    for (int i = 1; i <= 5; ++i) {
        engine::WorldSprite picture;
        picture.shape = SpriteShape::Ellipse;
        const float f = static_cast<float>(i) / 5;
        picture.size = {0.2f + 0.3f * f, 0.14f + 0.24f * f};
        picture.color = palette::POOP;
        pictures.push_back(picture);
    }
    return pictures;
}

const Template& EnemyDropping() {
    return Once("EnemyDropping", [](GameObject& root) {
        auto* bullet = MakeBullet(root, 0.1f, palette::ENEMY_BULLET, 0, true);
        bullet->ignoreMissCombo = true;
        bullet->sfxBulletSwitch.clear();
        root.GetComponent<EffectDealersController>()->dispatchCombo = false;
        root.AddComponent<FatigueEffectDealer>();
        root.AddComponent<PoopEffectDealer>();
        // A player's projectile shoots it down.
        root.AddComponent<DeathByAnyEffectReceiver>();
        // One still falling as its phase ends would land on the crew in the next.
        root.AddComponent<KillOnChangeState>();
    });
}

void BossEggBody(GameObject& root, const Template& hatchling) {
    auto* egg = MakeBullet<BulletBobbySimpleBird>(root, 0.13f, palette::BIRD_EGG, 0, true);
    egg->simpleBirdTemplate = &hatchling;
    egg->ignoreMissCombo = true;
    egg->sfxBulletSwitch.clear();
    root.GetComponent<EffectDealersController>()->dispatchCombo = false;
    // A player's projectile breaks it before it hatches.
    root.AddComponent<DeathByAnyEffectReceiver>();
    root.AddComponent<KillOnChangeState>();
}

void YellowBirdBody(GameObject& root) {
    MakeBird<BirdLife>(root, SpriteShape::Ellipse, {0.55f, 0.4f}, palette::BIRD_YELLOW, 1)
        ->birdType = BirdLife::BirdType::YellowBird;
}

void PurpleBomberBody(GameObject& root) {
    auto* life = MakeBird<BomberLife>(root, SpriteShape::RoundedRectangle, {0.8f, 0.6f},
                                      palette::BIRD_PURPLE, 3);
    life->birdType = BirdLife::BirdType::PurpleBird;
    life->capsuleCollider = root.GetComponent<engine::CapsuleCollider>();
    // Three bands: the collider shrinks by a fifth per point lost.
    life->sizes = {{3, 0.3f}, {2, 0.24f}, {1, 0.18f}};
}

void DirectBirdBody(GameObject& root) {
    MakeBird<BirdLife>(root, SpriteShape::Ellipse, {0.62f, 0.3f}, palette::BIRD_DIRECT, 1);
}

void RangedBirdBody(GameObject& root) {
    MakeBird<BirdLife>(root, SpriteShape::RoundedRectangle, {0.56f, 0.46f}, palette::BIRD_RANGED,
                       2);
}

void BossBody(GameObject& root) {
    // A plain life: the boss counts in no bird tally.
    auto* life = MakeBird<Life>(root, SpriteShape::Ellipse, {2.2f, 1.5f}, palette::BIRD_BOSS, 30);
    // Its fall is seen for a moment before it goes, with the birds of its life.
    life->destroyDelay = 1;
}

void SpitterBody(GameObject& root) {
    MakeBird<BirdLife>(root, SpriteShape::Ellipse, {0.9f, 0.7f}, palette::BIRD_SPITTER, 6);
    // Three sections behind the head, each sprung to its place on the body.
    for (int i = 1; i <= 3; ++i) {
        GameObject* joint = Child(root, "Joint", {-0.4f * static_cast<float>(i), 0, 0});
        GameObject* section = Child(root, "Section", joint->transform()->localPosition());
        const float size = 0.6f - 0.1f * static_cast<float>(i);
        Paint(*section, SpriteShape::Ellipse, {size, size}, palette::BIRD_SPITTER_SECTION,
              BIRD_ORDER - i);
        section->AddComponent<SpitterSection>()->targetTransform = joint->transform();
    }
}

void SpatBirdBody(GameObject& root) {
    MakeBird<BirdLife>(root, SpriteShape::Ellipse, {0.36f, 0.26f}, palette::BIRD_SPAT, 1);
}

const Template& YellowBird() { return Once("YellowBird", YellowBirdBody); }

const Template& PurpleBomber() { return Once("PurpleBomber", PurpleBomberBody); }

namespace {
const Template& RedTailSectionTemplate() {
    return Once("RedTailSection", [](GameObject& root) {
        root.SetLayer(BIRD_LAYER);
        Paint(root, SpriteShape::Ellipse, {0.26f, 0.26f}, palette::BIRD_RED_TAIL, BIRD_ORDER);
        auto* collider = root.AddComponent<engine::SphereCollider>();
        collider->SetRadius(0.13f);
        collider->SetIsTrigger(true);
        root.AddComponent<RedTailSection>();
        // A section shows the ice with its bird.
        root.AddComponent<FreezePartEffectReceiver>();
    });
}
} // namespace

void RedBirdBody(GameObject& root) {
    auto* life =
        MakeBird<RedBirdLife>(root, SpriteShape::Ellipse, {0.6f, 0.42f}, palette::BIRD_RED, 1);
    life->birdType = BirdLife::BirdType::RedBird;
    // Five sections trailing behind the bird, away from its beak.
    GameObject* tailGo = Child(root, "Tail", {-0.2f, 0, 0});
    tailGo->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
    auto* tail = tailGo->AddComponent<Tail>();
    tail->sectionTemplates.assign(5, &RedTailSectionTemplate());
    life->tail = tail;
}

const Template& RedBird() { return Once("RedBird", RedBirdBody); }

} // namespace DefendTemplates
