#pragma once

#include <array>
#include <memory>
#include <vector>

#include "avatars/Avatar.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class AnimatorController;
class Template;
class Transform;
} // namespace engine

class AvatarSlot;

// How an avatar kind looks: a body shape of its own in its own colour, framed in its rarity's
// colour. Nothing else tells the sixteen apart at a glance.
enum class AvatarShape {
    Circle,
    Square,
    Pentagon,
    WideEllipse,
    Triangle,
    Hexagon,
    Diamond,
    InvertedTriangle,
    RoundedSquare,
    Octagon,
    TallEllipse,
    Kite,
    Parallelogram,
    Trapezoid,
    InvertedTrapezoid,
    TallRoundedRect,
};

enum class AvatarMotionKind { Continuous, StopMotion };

// One avatar kind: its identity, look, motion and the design values of its settings.
struct AvatarKind {
    Avatar::AvatarId id;
    const char* name;
    Avatar::AvatarRarity rarity;
    AvatarShape shape;
    AvatarMotionKind motion;
    float motionSpeed;
    bool initiallyUnlocked;
    float climbDelay;
    float buildTickTime;
    int buildTicks;
    float buildSpeedStars;
    float damageStars;
    float respawnStars;
    float staminaStars;
    int foundAt;
    const char* descriptionKey;
};

// How far above where a climb starts an avatar's climb ends: the end point is a child of every
// avatar, and the defend phases' climb foot lies this far below the top floor.
constexpr float AVATAR_CLIMB_HEIGHT = 7.25f;

// The sixteen kinds in avatar id order.
const std::array<AvatarKind, 16>& AvatarKinds();

// The kind's template, registered on first use; copies must still be bound with Initialize.
const engine::Template& AvatarTemplate(Avatar::AvatarId id);

// The animator controller every avatar plays: the triggers, booleans, floats and layers of its
// idle, build, defend, capture, cloud and fusion animations.
std::shared_ptr<const engine::AnimatorController> AvatarAnimator();

// One settings object per kind below `parent` (the game manager's object), each under its own
// tunables' name.
void BuildAvatarSettings(engine::Transform* parent);

// A faint placeholder avatar on each slot, shown while the slot is free and avatars are being
// brought onto the tower.
void BuildSlotGhosts(const std::vector<engine::Ref<AvatarSlot>>& slots);

// The crew a new scene shows on the tower: a copy on every free slot of the kinds that start
// unlocked, taken in turn. Made while the scene is built, the copies find their settings when
// they start.
void SeatStartingCrew(const std::vector<engine::Ref<AvatarSlot>>& slots);
