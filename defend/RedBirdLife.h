#pragma once

#include <deque>
#include <vector>

#include "core/Pool.h"
#include "defend/BirdLife.h"
#include "defend/EffectReceivers.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"

class RedTailSection;

// The red bird's tail: sections that follow the path its head flew.
class Tail : public engine::Component, public IPoolable {
public:
    struct PathSegment {
        engine::Vector3 point;
        // Distance along the path from the head's current position back to this point.
        float length = 0;
    };

    // Spacing of the sections at rest.
    float sectionOffset = 0.275f;
    // One per section, head side first.
    std::vector<const engine::Template*> sectionTemplates;
    std::vector<engine::Ref<RedTailSection>> sections;
    // Distance along the path from the tail's origin to each section.
    std::vector<float> sectionDists;
    // Newest point first.
    std::deque<PathSegment> path;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void RecordPath();
    void PlaceSections();
};

// A long bird whose tail is destroyed section by section, outwards from the hit, each section
// paying a coin; the bird itself dies when the destruction reaches its head.
class AvatarCapturer;

class RedBirdLife : public BirdLife {
public:
    engine::Ref<Tail> tail;
    // The pause between two steps of the destruction.
    float diyingSeqTime = 0.08f;
    bool dead = false;
    // The bird's capturer; found on first use, since the bird's flight is added after its life.
    engine::Ref<AvatarCapturer> capturer;
    bool destroying = false;

    bool Die(bool killed) override;
    // Like Die, but the whole tail goes in the same frame.
    bool InstantDie(bool killed);
    // A hit on a tail section; true when it started the destruction.
    bool OnSectionTakeDamage(RedTailSection* section, float damage);
    void Heal() override;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;

protected:
    void Start() override;

private:
    AvatarCapturer* Capturer();
    bool DieWith(bool killed, bool delayed);
    engine::Routine DestroySequence(int start, bool delayed);
    void DestroyIndex(int i);
    int SectionCount() const;
};

// One section of a red bird's tail: hits on it go to its bird.
class RedTailSection : public engine::Component,
                       public IDamageReceiver,
                       public IDeathReceiver,
                       public ICrowReceiver,
                       public IBubbleReceiver {
public:
    const engine::Template* destroyParticlesTemplate = nullptr;
    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<engine::Ref<Invincibility>> Invincibilities;
    // The section already passed a bubble to its bird.
    bool bubbleEffectDealt = false;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    bool TakeDamage(float damage) override;
    bool Die(bool killed) override;
    bool Die(bool killed, std::optional<engine::WorldSprite>& sprite) override;
    bool BubbleUp(BubbleEffectDealer* dealer) override;
    // Whether its bird's life is enabled; SetEnabled switches the section itself.
    bool IsEnabled() override;
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }

    void Heal();
    void Kill();

protected:
    void Awake() override;

private:
    RedBirdLife* Bird() const { return GetComponentInParent<RedBirdLife>(); }
    void SetPartsOn(bool on);
};
