#pragma once

#include "avatars/AvatarCloud.h"
#include "engine/Math.h"

namespace engine {
class Animator;
class SpriteRenderer;
} // namespace engine
class CloudSlot;

// A freshly unlocked avatar: a gem that breaks after seven taps, then a stack of copies to place.
class UnlockAvatarCloud : public AvatarCloud {
public:
    static constexpr const char* GEM_TAP_SFX = "sfx_misc_gem_tap";
    static constexpr const char* GEM_BREAK_SFX = "sfx_misc_gem_break";
    static constexpr const char* NORMAL_CLICK = "NormalClick";
    static constexpr const char* FINAL_CLICK = "FinalClick";
    static inline int clicksToUnlock = 7;
    // The last unlock cloud that reached its first frame; cleared when it is destroyed.
    static inline engine::Ref<UnlockAvatarCloud> CurrentUnlockCloud;

    // Where the stack tag hangs.
    engine::Ref<engine::Transform> priceTransform;
    engine::Ref<engine::SpriteRenderer> gemSprite;
    engine::Ref<engine::SpriteRenderer> cloudSprite;
    int clicks = 0;
    // Copies left to place; set through SetStack, since they are in the saved stock already.
    int stack = 0;
    engine::Ref<engine::GameObject> priceTag;
    engine::Ref<engine::Animator> animator;
    bool locked = true;
    engine::Color gemBaseColor;
    // The avatar was not yet unlocked when the cloud was set up.
    bool firstTime = false;

    void Generate(CloudSlot* cloudSlot);
    // The gem is gone: the cloud shows its avatar and stacks the copies of the unlock.
    void Unlock();
    void UpdatePrice();
    // The copies left to place. They join the avatar's saved stock as they are given and leave
    // it as they are placed, so a game that closes with copies still on the cloud keeps them.
    void SetStack(int copies);
    void MakeInteractable(bool value) { interactable = value; }
    void Flash();
    void OnCloseStats();
    void LockedClick();
    void OnPointerDown(engine::PointerEventData& data) override;
    void SpawnAvatar() override;
    void SwapAvatar(AvatarSlot* slot) override;

protected:
    void Start() override;
    void OnDestroy() override;
    // The break animation calls Unlock and the cloud's animation Flash.
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

private:
    engine::Ref<CloudSlot> followedSlot_;
};
