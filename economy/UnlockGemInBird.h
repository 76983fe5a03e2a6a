#pragma once

#include <vector>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace engine {
class Template;
}
class IKillable;
class UnlockAvatarCloud;

// The unlock gem carried by the gem bird. Shows the gem of the pending unlock's rarity and, when
// the bird dies, hands the unlock on (a kill in the defend phase) or lets it go (any other end).
class UnlockGemInBird : public engine::Component, public IPoolable {
public:
    // One picture per rarity, indexed by the rarity's value.
    std::vector<engine::WorldSprite> gemSprites;
    engine::Ref<engine::SpriteRenderer> gemSprite;

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

    // The bird's end: `killed` when the player shot it down.
    void OnBirdDeath(engine::GameObject* bird, bool killed);
    // Shows the gem of the current gem's rarity.
    void ShowGem();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // The unlock stage takes the gem: its cloud slots go to the cloud factory and the avatar's
    // gem cloud starts where the bird's gem was, wearing its picture. None when it cannot.
    UnlockAvatarCloud* HandOverGem(const engine::Template* avatar);

    IKillable* killable_ = nullptr;
    engine::Ref<engine::Component> killableOwner_;
    engine::HandlerId deathHandler_{};
};
