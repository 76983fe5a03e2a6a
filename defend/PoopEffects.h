#pragma once

#include <cstdint>
#include <vector>

#include "defend/EffectDealer.h"
#include "defend/EffectReceivers.h"
#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"
#include "services/GameDesignParam.h"

class Avatar;
class GameState;
class PoopRemover;
class Weapon;
namespace engine {
class Collider;
class Template;
} // namespace engine

// The birds' dropping soils the avatar it lands on.
class PoopEffectDealer : public EffectDealer {
public:
    int32_t poopAmount = 5;

    GAME_DESIGN_PARAMS(PoopEffectDealer, GD_FIELD(poopAmount, "ENEMIES", ""));

    bool DealEffect(engine::GameObject* target) override;
};

// A soiled avatar cannot shoot until the player wipes the dirt off, one drag a unit.
class PoopEffectReceiver : public engine::Component, public IPoopReceiver {
public:
    // From light to heavy.
    std::vector<engine::WorldSprite> poopSprites;
    engine::Ref<Weapon> weapon;
    const engine::Template* particlesTemplate = nullptr;
    bool initialized = false;
    engine::Ref<engine::SpriteRenderer> poopSR;
    // The avatar's own picture, which the dirt is drawn over.
    engine::Ref<engine::SpriteRenderer> avatarSR;
    engine::Ref<PoopRemover> remover;
    // Where the wiping patch sits on the avatar, and its reach.
    engine::Vector3 wipeCenter;
    float wipeRadius = 0.3f;
    engine::Ref<engine::Collider> wipePatch;
    engine::Ref<Avatar> avatar;
    int32_t maxPoopAmount = -1;

    // -1 or 0: clean.
    int32_t poopAmount() const { return poopAmount_; }
    void SetPoopAmount(int32_t value);
    // The picture shown for `value` units: clamped to the pictures there are.
    int32_t SpriteIndex(int32_t value) const;

    void ReceivePoop(int32_t amount) override;
    void RemovePoop(engine::Vector3 direction);
    void Clear();
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }

protected:
    void OnDestroy() override;
    // Whatever switched colliders meanwhile, the patch catches touches only on a soiled avatar.
    void LateUpdate() override;

private:
    void SetUp();
    void OnAvatarCaptured(Avatar* captured, engine::GameObject* bird);
    void OnStateChanged(GameState* prev, GameState* curr);

    int32_t poopAmount_ = -1;
};

// The part of a soiled avatar the player drags over to wipe it; on only while there is dirt.
class PoopRemover : public engine::Component,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler {
public:
    engine::Ref<PoopEffectReceiver> poopEffectReceiver;
    bool dragProcessed = false;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    // Switches the remover and its collider together: off, it catches no touch at all.
    void SetWipeable(bool on);

protected:
    void Start() override;
};
