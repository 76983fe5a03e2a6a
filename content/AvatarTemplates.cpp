#include "content/AvatarTemplates.h"

#include <cmath>
#include <string>

#include "avatars/AvDialogController.h"
#include "avatars/AvatarDanceLook.h"
#include "avatars/AvatarMotion.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/AvatarSlotGhost.h"
#include "content/AvatarPalette.h"
#include "content/AvatarWeapons.h"
#include "content/DefendTemplates.h"
#include "core/SortWithParent.h"
#include "core/TimeAutoKill.h"
#include "defend/AnimationMove.h"
#include "defend/Flippable.h"
#include "defend/PoopEffects.h"
#include "engine/AnimatorController.h"
#include "engine/Collider.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/TextRenderer.h"
#include "services/RemoteGameDesign.h"
#include "ui/Localize.h"

using namespace engine;

namespace {

using Id = Avatar::AvatarId;
using R = Avatar::AvatarRarity;
using S = AvatarShape;
constexpr AvatarMotionKind C = AvatarMotionKind::Continuous;

// Rarer avatars build more floors a turn and climb back sooner; their stars say so. Damage and
// stamina stars grow with rarity as the weapons will. A turn lasts well under the third of a
// second between automatic build ticks, so a player's taps fit further turns between them and
// visibly speed the tower. Only white starts unlocked: the first unlock gems bring the other
// basics and then vulcani, each one new to the player; the rest are found higher and higher up.
// Every avatar walks smoothly: our animations swap no pictures, so a stop-motion walker would
// never take a step.
// clang-format off
const std::array<AvatarKind, 16> KINDS{{
    //  id               name             rarity          shape                  motion speed unlocked climb tick   ticks build  dmg   resp   stam   found  description
    {Id::white,          "white",         R::Basic,       S::Circle,             C,  1.0f,  true,   3.0f,  0.10f,  1,  2.0f,  2.0f,  2.0f,  2.0f,      0, "AVATAR_DESC_WHITE"},
    {Id::beetle,         "beetle",        R::Basic,       S::Square,             C,  1.0f,  false,  3.0f,  0.10f,  1,  2.0f,  2.5f,  2.0f,  2.0f,      0, "AVATAR_DESC_BEETLE"},
    {Id::star,           "star",          R::Basic,       S::Pentagon,           C,  1.1f,  false,  3.0f,  0.10f,  1,  2.0f,  2.0f,  2.0f,  2.5f,      0, "AVATAR_DESC_STAR"},
    {Id::seal,           "seal",          R::Basic,       S::WideEllipse,        C,  0.9f,  false,  3.0f,  0.10f,  1,  2.0f,  2.0f,  2.5f,  2.0f,      0, "AVATAR_DESC_SEAL"},
    {Id::vulcani,        "vulcani",       R::Common,      S::Triangle,           C,  1.0f,  false,  3.0f,  0.08f,  1,  2.5f,  3.0f,  2.5f,  2.5f,    150, "AVATAR_DESC_VULCANI"},
    {Id::randomupper,    "randomupper",   R::Common,      S::Hexagon,            C,  1.2f,  false,  3.0f,  0.08f,  1,  2.5f,  2.5f,  2.5f,  3.0f,    300, "AVATAR_DESC_RANDOMUPPER"},
    {Id::dingDong,       "dingDong",      R::Common,      S::Diamond,            C,  1.0f,  false,  3.0f,  0.08f,  1,  2.5f,  2.5f,  3.0f,  2.5f,    450, "AVATAR_DESC_DINGDONG"},
    {Id::fire,           "fire",          R::Rare,        S::InvertedTriangle,   C,  1.1f,  false,  2.5f,  0.08f,  2,  3.5f,  3.5f,  3.0f,  3.0f,    600, "AVATAR_DESC_FIRE"},
    {Id::bobby,          "bobby",         R::Rare,        S::RoundedSquare,      C,  1.0f,  false,  2.5f,  0.08f,  2,  3.5f,  3.0f,  3.0f,  3.5f,    800, "AVATAR_DESC_BOBBY"},
    {Id::robotin,        "robotin",       R::Rare,        S::Octagon,            C,  0.9f,  false,  2.5f,  0.08f,  2,  3.5f,  3.0f,  3.5f,  3.0f,   1000, "AVATAR_DESC_ROBOTIN"},
    {Id::bolaruda,       "bolaruda",      R::Epic,        S::TallEllipse,        C,  1.0f,  false,  2.5f,  0.06f,  2,  4.0f,  4.0f,  3.5f,  4.0f,   1250, "AVATAR_DESC_BOLARUDA"},
    {Id::starrybeet,     "starrybeet",    R::Epic,        S::Kite,               C,  1.1f,  false,  2.5f,  0.06f,  2,  4.0f,  3.5f,  4.0f,  4.0f,   1500, "AVATAR_DESC_STARRYBEET"},
    {Id::crow,           "crow",          R::Epic,        S::Parallelogram,      C,  1.2f,  false,  2.5f,  0.06f,  2,  4.0f,  4.0f,  4.0f,  3.5f,   1750, "AVATAR_DESC_CROW"},
    {Id::warrior,        "warrior",       R::Legendary,   S::Trapezoid,          C,  1.0f,  false,  2.0f,  0.05f,  3,  5.0f,  5.0f,  4.5f,  4.5f,   2000, "AVATAR_DESC_WARRIOR"},
    {Id::clam,           "clam",          R::Legendary,   S::InvertedTrapezoid,  C,  0.9f,  false,  2.0f,  0.05f,  3,  5.0f,  4.5f,  5.0f,  4.5f,   2500, "AVATAR_DESC_CLAM"},
    {Id::hormigo,        "hormigo",       R::Legendary,   S::TallRoundedRect,    C,  1.1f,  false,  2.0f,  0.05f,  3,  5.0f,  4.5f,  4.5f,  5.0f,   3000, "AVATAR_DESC_HORMIGO"},
}};
// clang-format on

// An avatar is about half a world unit across; the frame is a quarter larger than the body.
constexpr float FRAME_SCALE = 1.25f;
// The art stands on the slot: its centre is this far above the avatar's feet.
constexpr float ART_HEIGHT = 0.32f;
// One climb per floor art the tower cycles through (four).
constexpr int CLIMB_STATES = 4;
constexpr float CLIMB_LENGTH = 1.5f;

struct ShapeLook {
    SpriteShape shape = SpriteShape::Ellipse;
    Vector2 size{0.5f, 0.5f};
    float cornerRadius = 0.1f;
    std::vector<Vector2> polygon;
};

std::vector<Vector2> Regular(int sides, float radius) {
    std::vector<Vector2> points;
    for (int i = 0; i < sides; ++i) {
        float a = Mathf::PI / 2 + 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

std::vector<Vector2> Circle(float radius, Vector2 centre) {
    std::vector<Vector2> points = Regular(16, radius);
    for (Vector2& p : points) p = p + centre;
    return points;
}

ShapeLook Poly(std::vector<Vector2> points) {
    ShapeLook look;
    look.shape = SpriteShape::Polygon;
    look.polygon = std::move(points);
    return look;
}

ShapeLook Box(SpriteShape shape, Vector2 size, float corner = 0.1f) {
    ShapeLook look;
    look.shape = shape;
    look.size = size;
    look.cornerRadius = corner;
    return look;
}

ShapeLook BodyShape(AvatarShape shape) {
    switch (shape) {
    case S::Circle:
        return Box(SpriteShape::Ellipse, {0.5f, 0.5f});
    case S::Square:
        return Box(SpriteShape::Rectangle, {0.46f, 0.46f});
    case S::Pentagon:
        return Poly(Regular(5, 0.28f));
    case S::WideEllipse:
        return Box(SpriteShape::Ellipse, {0.62f, 0.4f});
    case S::Triangle:
        return Poly({{0, 0.3f}, {-0.3f, -0.22f}, {0.3f, -0.22f}});
    case S::Hexagon:
        return Poly(Regular(6, 0.28f));
    case S::Diamond:
        return Poly({{0, 0.32f}, {-0.24f, 0}, {0, -0.32f}, {0.24f, 0}});
    case S::InvertedTriangle:
        return Poly({{0, -0.3f}, {0.3f, 0.22f}, {-0.3f, 0.22f}});
    case S::RoundedSquare:
        return Box(SpriteShape::RoundedRectangle, {0.5f, 0.5f}, 0.13f);
    case S::Octagon:
        return Poly(Regular(8, 0.28f));
    case S::TallEllipse:
        return Box(SpriteShape::Ellipse, {0.4f, 0.62f});
    case S::Kite:
        return Poly({{0, 0.32f}, {-0.24f, 0.1f}, {0, -0.32f}, {0.24f, 0.1f}});
    case S::Parallelogram:
        return Poly({{-0.3f, -0.22f}, {0.14f, -0.22f}, {0.3f, 0.22f}, {-0.14f, 0.22f}});
    case S::Trapezoid:
        return Poly({{-0.3f, -0.22f}, {0.3f, -0.22f}, {0.17f, 0.22f}, {-0.17f, 0.22f}});
    case S::InvertedTrapezoid:
        return Poly({{-0.17f, -0.22f}, {0.17f, -0.22f}, {0.3f, 0.22f}, {-0.3f, 0.22f}});
    case S::TallRoundedRect:
        return Box(SpriteShape::RoundedRectangle, {0.38f, 0.62f}, 0.1f);
    }
    return {};
}

ShapeLook Scaled(ShapeLook look, float k) {
    look.size = look.size * k;
    look.cornerRadius *= k;
    for (Vector2& p : look.polygon) p = p * k;
    return look;
}

SpriteRenderer* Paint(GameObject* go, const ShapeLook& look, Color color) {
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetShape(look.shape);
    sprite->SetSize(look.size);
    sprite->SetCornerRadius(look.cornerRadius);
    if (!look.polygon.empty()) sprite->SetPolygon(look.polygon);
    sprite->SetColor(color);
    return sprite;
}

// A piece drawn with the art's frame, a little in front of it.
GameObject* Piece(const char* name, Transform* art, Vector3 place, const ShapeLook& look,
                  Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(art, false);
    go->transform()->SetLocalPosition(place);
    Paint(go, look, color);
    go->AddComponent<SortWithParent>();
    return go;
}

// A speech bubble over the avatar's head with one short line; its kind's lifetime ends it, so
// its own removal only waits for the controller's word.
const Template& BubbleTemplate(const char* name, const char* text) {
    const Template* found = Template::Find(name);
    if (found != nullptr) return *found;
    return Template::Register(name, [text](GameObject& root) {
        GameObject* art = GameObject::Create("Bubble");
        art->transform()->SetParent(root.transform(), false);
        art->transform()->SetLocalPosition({0.35f, 1.15f, 0});
        auto* back = art->AddComponent<SpriteRenderer>();
        back->SetShape(SpriteShape::RoundedRectangle);
        back->SetSize({1.1f, 0.38f});
        back->SetColor(palette::AVATAR_BUBBLE);
        back->SetSortingLayerName("Action");
        back->SetSortingOrder(60);
        GameObject* line = GameObject::Create("Text");
        line->transform()->SetParent(art->transform(), false);
        line->transform()->SetLocalPosition({0, 0, -0.01f});
        auto* label = line->AddComponent<TextRenderer>();
        label->SetText(text);
        label->SetColor(palette::AVATAR_BUBBLE_TEXT);
        label->SetCharacterSize(0.22f);
        label->SetSortingLayerName("Action");
        label->SetSortingOrder(61);
        root.AddComponent<Localize>();
        // Long past any kind's lifetime: the controller ends it first.
        root.AddComponent<TimeAutoKill>()->lifetime = 10;
    });
}

void AddSpeechBubbles(GameObject& root) {
    auto* dialogs = root.AddComponent<AvDialogController>();
    // Long enough to read two words.
    dialogs->killsChainDialog.lifeTime = 1.2f;
    dialogs->killsChainDialog.bubbleTemplate = &BubbleTemplate("BubbleKills", "AVDIALOG_KILLS");
    dialogs->otherAvCapturedDialog.lifeTime = 1.2f;
    dialogs->otherAvCapturedDialog.bubbleTemplate =
        &BubbleTemplate("BubbleCaptured", "AVDIALOG_CAPTURED");
    dialogs->avClimbedDialog.lifeTime = 1.2f;
    dialogs->avClimbedDialog.bubbleTemplate = &BubbleTemplate("BubbleClimbed", "AVDIALOG_CLIMBED");
}

std::string TemplateName(const AvatarKind& kind) { return std::string("Avatar_") + kind.name; }

void BuildAvatar(GameObject& root, const AvatarKind& kind) {
    // The art first: the avatar's first renderer is its frame, which slots and clouds reorder.
    GameObject* artGo = GameObject::Create("Art");
    artGo->transform()->SetParent(root.transform(), false);
    artGo->transform()->SetLocalPosition({0, ART_HEIGHT, 0});
    const ShapeLook body = BodyShape(kind.shape);
    Paint(artGo, Scaled(body, FRAME_SCALE), palette::RarityColor(kind.rarity));
    Piece("Body", artGo->transform(), {0, 0, -0.01f}, body,
          palette::AVATAR_BODY[static_cast<size_t>(kind.id)]);
    // The eyes look the way the avatar faces. They sit off centre in their outlines, not in their
    // places, so the flip mirrors them once however often it is told the same facing (our
    // animations write no positions for it to start from).
    Piece("Eye", artGo->transform(), {0, 0, -0.02f}, Poly(Circle(0.075f, {0.09f, 0.06f})),
          palette::AVATAR_EYE);
    Piece("Pupil", artGo->transform(), {0, 0, -0.03f}, Poly(Circle(0.035f, {0.12f, 0.06f})),
          palette::AVATAR_PUPIL);
    auto* flippable = artGo->AddComponent<Flippable>();
    artGo->AddComponent<Animator>()->SetRuntimeAnimatorController(AvatarAnimator());
    artGo->AddComponent<AnimationMove>();
    artGo->AddComponent<AvatarDanceLook>();

    GameObject* finalClimb = GameObject::Create("FinalClimbRef");
    finalClimb->transform()->SetParent(root.transform(), false);
    // Where the climb ends, as far up from its start as the climb states take the art.
    finalClimb->transform()->SetLocalPosition({0, AVATAR_CLIMB_HEIGHT, 0});

    // A flat shadow at the feet, behind the art; the gallery brings it forward with its cloud.
    GameObject* shadow = GameObject::Create("Shadow");
    shadow->transform()->SetParent(root.transform(), false);
    shadow->transform()->SetLocalPosition({0, 0, 0.01f});
    shadow->transform()->SetLocalScale({1, 0.3f, 1});
    Paint(shadow, Poly(Circle(0.25f, {0, 0})), palette::AVATAR_SHADOW);

    auto* collider = root.AddComponent<SphereCollider>();
    collider->SetRadius(0.3f);
    collider->SetCenter({0, ART_HEIGHT, 0});
    collider->SetIsTrigger(true);
    AvatarMotion* motion = nullptr;
    if (kind.motion == AvatarMotionKind::StopMotion) {
        motion = root.AddComponent<StopMotionMove>();
    } else {
        motion = root.AddComponent<ContinuousMotionMove>();
    }
    motion->Speed = kind.motionSpeed;

    auto* avatar = root.AddComponent<Avatar>();
    avatar->avatarName = kind.name;
    avatar->avatarId = kind.id;
    avatar->soundStateName = kind.name;
    avatar->art = artGo->transform();
    avatar->flippable = flippable;
    avatar->avatarDefend.finalClimbRef = finalClimb->transform();
    AddAvatarWeapon(root, kind.id);
    AddSpeechBubbles(root);

    // Dirt from the birds' droppings over the avatar's picture; the receiver makes the patch the
    // player drags over to wipe it when the avatar is first soiled.
    auto* poop = root.AddComponent<PoopEffectReceiver>();
    poop->poopSprites = DefendTemplates::PoopPictures();
    poop->avatarSR = artGo->GetComponent<SpriteRenderer>();
    poop->particlesTemplate = &DefendTemplates::IceBurst();
    poop->wipeCenter = {0, ART_HEIGHT, 0};
}

AnimatorTransition OnTrigger(const char* trigger, const char* state) {
    return {.from = AnimatorTransition::kAnyState,
            .to = state,
            .conditions = {{.parameter = trigger, .mode = AnimatorConditionMode::If}}};
}

AnimatorTransition BackToIdle(const char* state) {
    return {.from = state, .to = "Idle", .hasExitTime = true, .exitTime = 1};
}

AnimatorTransition WhileBool(const char* parameter, const char* state) {
    return {.from = AnimatorTransition::kAnyState,
            .to = state,
            .conditions = {{.parameter = parameter, .mode = AnimatorConditionMode::If}},
            .canTransitionToSelf = false};
}

AnimatorTransition UntilBool(const char* parameter, const char* state) {
    return {.from = state,
            .to = "Idle",
            .conditions = {{.parameter = parameter, .mode = AnimatorConditionMode::IfNot}}};
}

AnimatorParameter Trigger(const char* name) {
    return {.name = name, .type = AnimatorParameterType::Trigger};
}
AnimatorParameter Bool(const char* name, bool value = false) {
    return {.name = name, .type = AnimatorParameterType::Bool, .defaultBool = value};
}
AnimatorParameter Float(const char* name) {
    return {.name = name, .type = AnimatorParameterType::Float};
}

} // namespace

const std::array<AvatarKind, 16>& AvatarKinds() { return KINDS; }

const Template& AvatarTemplate(Avatar::AvatarId id) {
    const AvatarKind& kind = KINDS.at(static_cast<size_t>(id));
    if (const Template* known = Template::Find(TemplateName(kind))) return *known;
    return Template::Register(TemplateName(kind),
                              [&kind](GameObject& root) { BuildAvatar(root, kind); });
}

std::shared_ptr<const AnimatorController> AvatarAnimator() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        AnimatorLayer base{
            .name = "Base",
            .states = {{.name = "Idle", .length = 1, .loop = true},
                       {.name = "Dance", .length = 0.5f, .loop = true},
                       {.name = "Wave", .length = 0.6f},
                       {.name = "Shoot", .length = 0.25f},
                       {.name = "Hop", .length = 0.3f},
                       {.name = "Captured", .length = 0.4f, .loop = true},
                       {.name = "Falling", .length = 0.4f, .loop = true}},
            .transitions = {OnTrigger("Idle", "Idle"), WhileBool("Captured", "Captured"),
                            WhileBool("Falling", "Falling"), WhileBool("Dancing", "Dance"),
                            OnTrigger("Wave", "Wave"), OnTrigger("Shoot", "Shoot"),
                            OnTrigger("Hop", "Hop"), OnTrigger("InstantVisible", "Idle"),
                            UntilBool("Captured", "Captured"), UntilBool("Falling", "Falling"),
                            UntilBool("Dancing", "Dance"), BackToIdle("Wave"), BackToIdle("Shoot"),
                            BackToIdle("Hop")}};
        AnimatorLayer building{.name = "Building",
                               .defaultWeight = 0,
                               .states = {{.name = "Idle", .length = 1, .loop = true},
                                          {.name = "Build", .length = 0.3f},
                                          {.name = "TakeRock", .length = 0.4f},
                                          {.name = "Jump", .length = 0.4f}},
                               .transitions = {OnTrigger("Build", "Build"),
                                               OnTrigger("TakeRock", "TakeRock"),
                                               OnTrigger("Jump", "Jump"), BackToIdle("Build"),
                                               BackToIdle("TakeRock"), BackToIdle("Jump")}};
        // Climb states are played by name, "Climb" and the top floor's number in two digits.
        AnimatorLayer climb{.name = "Climb",
                            .defaultWeight = 0,
                            .states = {{.name = "Idle", .length = 1, .loop = true}}};
        // Each climbs the art up the tower's wall, swaying from hand to hand, to where the
        // avatar's climb end lies; the avatar is then put there and the art comes home.
        AnimationCurve sway;
        for (int k = 0; k <= 8; ++k)
            sway.AddKey({k / 8.0f, k % 8 == 0 ? 0 : (k % 2 == 0 ? -0.06f : 0.06f)});
        const AnimationCurve rise = AnimationCurve::EaseInOut(0, 0, 1, AVATAR_CLIMB_HEIGHT);
        for (int i = 1; i <= CLIMB_STATES; ++i) {
            AnimatorState state{.name = Format("Climb{0:D2}", i), .length = CLIMB_LENGTH};
            state.moveX = sway;
            state.moveY = rise;
            climb.states.push_back(state);
        }
        AnimatorLayer fusion{
            .name = Avatar::FUSION_LAYER_NAME,
            .defaultWeight = 0,
            .states = {{.name = "Idle", .length = 1, .loop = true},
                       {.name = "Fuse", .length = 1.2f},
                       {.name = "FuseFail", .length = 0.6f},
                       {.name = "FuseFailRdy", .length = 0.6f}},
            .transitions = {OnTrigger("Fuse", "Fuse"), OnTrigger("FuseFail", "FuseFail"),
                            OnTrigger("FuseFailRdy", "FuseFailRdy"), BackToIdle("FuseFailRdy")}};
        return AnimatorController::Create(
            {.name = "Avatar",
             .parameters = {Trigger("Idle"),        Trigger("Build"),          Trigger("TakeRock"),
                            Trigger("Jump"),        Trigger("Wave"),           Trigger("Shoot"),
                            Trigger("Hop"),         Trigger("Fuse"),           Trigger("FuseFail"),
                            Trigger("FuseFailRdy"), Trigger("InstantVisible"), Bool("Dancing"),
                            Bool("Visible", true),  Bool("Captured"),          Bool("Falling"),
                            Bool("Charge"),         Bool("Cooldown"),          Float("upMove"),
                            Float("rightMove"),     Float("forwardMove")},
             .layers = {std::move(base), std::move(building), std::move(climb),
                        std::move(fusion)}});
    }();
    return controller;
}

void BuildAvatarSettings(Transform* parent) {
    for (const AvatarKind& kind : KINDS) {
        const std::string name = std::string("AvatarSettings_") + kind.name;
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        // Filled before it wakes, since waking registers it under its template and name.
        go->SetActive(false);
        auto* settings = go->AddComponent<AvatarSettings>();
        settings->avatarTemplate = &AvatarTemplate(kind.id);
        settings->avatarName = kind.name;
        settings->avatarId = kind.id;
        settings->rarity = kind.rarity;
        settings->initiallyUnlocked = kind.initiallyUnlocked;
        settings->climbDelay = kind.climbDelay;
        settings->buildTickTime = kind.buildTickTime;
        settings->buildTicks = kind.buildTicks;
        settings->height = 2 * ART_HEIGHT;
        settings->buildSpeedStars = kind.buildSpeedStars;
        settings->damageStars = kind.damageStars;
        settings->respawnStars = kind.respawnStars;
        settings->staminaStars = kind.staminaStars;
        settings->foundAt = kind.foundAt;
        settings->descriptionKey = kind.descriptionKey;
        go->AddComponent<MarrowgateUtils::GameDesignParamOverride>(name);
        go->SetActive(true);
    }
}

void BuildSlotGhosts(const std::vector<Ref<AvatarSlot>>& slots) {
    for (const Ref<AvatarSlot>& slot : slots) {
        if (slot == nullptr) continue;
        GameObject* ghostGo = GameObject::Create("Ghost");
        ghostGo->transform()->SetParent(slot->transform(), false);
        GameObject* graphic = GameObject::Create("Placeholder");
        graphic->transform()->SetParent(ghostGo->transform(), false);
        graphic->transform()->SetLocalPosition({0, ART_HEIGHT, 0});
        Paint(graphic, Box(SpriteShape::Ellipse, {0.5f, 0.5f}), palette::AVATAR_GHOST);
        ghostGo->AddComponent<AvatarSlotGhost>()->root = graphic;
    }
}

void SeatStartingCrew(const std::vector<Ref<AvatarSlot>>& slots) {
    std::vector<Avatar::AvatarId> crew;
    for (const AvatarKind& kind : KINDS)
        if (kind.initiallyUnlocked) crew.push_back(kind.id);
    if (crew.empty()) return;
    // Every free slot gets one, taking the kinds in turn, so the tower shows a full crew however
    // few kinds start unlocked.
    size_t next = 0;
    for (const Ref<AvatarSlot>& slot : slots) {
        if (slot == nullptr || !slot->IsFree()) continue;
        const Template& avatarTemplate = AvatarTemplate(crew[next++ % crew.size()]);
        auto* avatar = avatarTemplate.Instantiate()->GetComponent<Avatar>();
        avatar->Initialize(&avatarTemplate);
        slot->Avatar(avatar);
    }
}
