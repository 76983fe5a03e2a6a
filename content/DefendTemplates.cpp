#include "content/DefendTemplates.h"

#include <string>

#include "content/DefendPalette.h"
#include "content/SceneParts.h"
#include "core/FollowIngameObject.h"
#include "core/Visibility.h"
#include "defend/BasicEffectDealers.h"
#include "defend/BasicEffectReceivers.h"
#include "defend/BirdLife.h"
#include "defend/BomberLife.h"
#include "defend/Bullet.h"
#include "defend/EffectColorChange.h"
#include "defend/EffectDealersController.h"
#include "defend/RedBirdLife.h"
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

const Template& EnemyDropping() {
    return Once("EnemyDropping", [](GameObject& root) {
        auto* bullet = MakeBullet(root, 0.1f, palette::ENEMY_BULLET, 0, true);
        bullet->ignoreMissCombo = true;
        bullet->sfxBulletSwitch.clear();
        root.GetComponent<EffectDealersController>()->dispatchCombo = false;
        root.AddComponent<FatigueEffectDealer>();
        // A player's projectile shoots it down.
        root.AddComponent<DeathByAnyEffectReceiver>();
    });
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
