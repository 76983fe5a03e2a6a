#pragma once

#include <memory>
#include <vector>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

namespace engine {
class Collider;
class Material;
class SpriteRenderer;
class Template;
} // namespace engine
class Avatar;
class Life;

// The part of an attacking bird that grabs an avatar in reach, carries it at its holding point
// and, when the bird's life ends, decides the avatar's fate: shot down, the bird drops it to fall
// and climb back; gone any other way, it takes it to limbo, or destroys it when the game is over
// or the bird was bringing it back from limbo.
class AvatarCapturer : public engine::Component, public IPoolable {
public:
    // Birds blink while they carry an avatar.
    static inline bool blinkBirdsOnCapture = false;
    // Offset of the point that holds the avatar from the bird's position.
    engine::Vector3 captureOffset;
    // Squared reach of the holding point.
    float captureSqrDist = 0.2f;
    engine::Ref<Avatar> capturedAvatar;
    const engine::Template* captureEffectTemplate = nullptr;
    engine::Ref<engine::SpriteRenderer> blinkSpriteRenderer;
    float zoomTimeFactor = 1;
    engine::Ref<Life> life;
    // The bird brought the avatar back from limbo and is now escaping with it.
    bool killCapturedAvatar = false;
    std::shared_ptr<engine::Material> oldMaterial;
    std::shared_ptr<engine::Material> blinkMaterial;
    std::vector<engine::Color> blinkColors;
    bool useOriginalColorToBlink = true;
    float blinkInterval = 0.1f;
    float blinkTimer = 0;
    bool blinking = false;
    int blinkColorIndex = 0;
    std::shared_ptr<engine::Material> blinkMat;
    // Off once the game is over.
    bool enabledSendToLimbo = true;

    GAME_DESIGN_PARAMS(AvatarCapturer, GD_STATIC(blinkBirdsOnCapture, "ENEMIES", ""),
                       GD_FIELD(captureSqrDist, "ENEMIES", ""));

    Avatar* GetAvatar() const { return capturedAvatar.get(); }
    void CaptureAvatar(Avatar* avatar, bool quiet);
    void ReleaseAvatar();
    void SendAvatarToLimbo();
    void KillAvatar();

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnDestroy() override;

private:
    void HandleDeath(engine::GameObject* bird, bool killed);
    void HandleGameOver() { enabledSendToLimbo = false; }
    void CaptureEffect(Avatar& avatar);
    void Blink();
    void StopBlink();
    void BlinkStep();
    void Unsubscribe();

    engine::HandlerId deathHandler_ = 0;
    bool subscribed_ = false;
};
