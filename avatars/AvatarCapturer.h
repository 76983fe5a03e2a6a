#pragma once

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class Avatar;

// The part of an attacking bird that grabs an avatar in reach and carries it off.
// Not built yet: grabbing, carrying, releasing, limbo and blinking; only what the birds'
// strategies read and switch (the holding point, the avatar held, the fate of a returned one).
class AvatarCapturer : public engine::Component, public IPoolable {
public:
    // Offset of the point that holds the avatar from the bird's position.
    engine::Vector3 captureOffset;
    float captureSqrDist = 0.2f;
    engine::Ref<Avatar> capturedAvatar;
    float zoomTimeFactor = 1;
    // The bird brought the avatar back from limbo and is now escaping with it.
    bool killCapturedAvatar = false;
    bool enabledSendToLimbo = true;

    Avatar* GetAvatar() const { return capturedAvatar.get(); }

    void PoolAwake(bool /*firstTime*/) override {
        killCapturedAvatar = false;
        capturedAvatar.Reset();
    }
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override { enabledSendToLimbo = true; }
};
