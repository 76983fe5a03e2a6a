/*
 * Takes an avatar from first contact to its parting from the bird. OnTriggerStay measures the
 * reach and calls CaptureAvatar, Update then pins the avatar to the bird, and HandleDeath ends the
 * carrying by one of three routes. capturedAvatar ties the steps together: while it is set new
 * captures are refused, and the three routes clear it. The bird is pooled, so PoolStart subscribes
 * to the death and game-over events and PoolOnDestroy undoes that.
 */
#include "avatars/AvatarCapturer.h"

#include "avatars/Avatar.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/BirdLife.h"
#include "defend/FollowObject.h"
#include "defend/Limbo.h"
#include "defend/RoundTrace.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

void AvatarCapturer::Awake() { life = GetComponentInParent<Life>(); }

void AvatarCapturer::PoolAwake(bool /*firstTime*/) {
    killCapturedAvatar = false;
    capturedAvatar.Reset();
}

void AvatarCapturer::PoolStart(bool /*firstTime*/) {
    // A second start without a PoolOnDestroy in between would otherwise register both handlers
    // twice.
    Unsubscribe();
    if (life != nullptr)
        deathHandler_ = life->OnDeath.AddListener(
            [this](engine::GameObject* bird, bool killed) { HandleDeath(bird, killed); }, this);
    GameEventDispatcher::OnGameOver.Add(this, &AvatarCapturer::HandleGameOver);
    subscribed_ = true;
}

void AvatarCapturer::PoolOnDestroy() {
    Unsubscribe();
    // A game over may have turned this off; the pooled object must begin its next use with limbo
    // allowed.
    enabledSendToLimbo = true;
    StopBlink();
}

void AvatarCapturer::OnDestroy() { Unsubscribe(); }

void AvatarCapturer::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (life != nullptr) life->OnDeath.RemoveListener(deathHandler_);
    deathHandler_ = 0;
    GameEventDispatcher::OnGameOver.Remove(this, &AvatarCapturer::HandleGameOver);
}

void AvatarCapturer::OnTriggerStay(engine::Collider* other) {
    if (other == nullptr || capturedAvatar != nullptr || !enabled()) return;
    auto* avatar = other->GetComponent<Avatar>();
    if (avatar == nullptr) return;
    const engine::Vector3 reach =
        transform()->position() + captureOffset - avatar->transform()->position();
    // Squared lengths save a root. At the default 0.2, a reach of (0.3, 0.3, 0) gives 0.18 and
    // captures, while (0.4, 0.3, 0) gives 0.25 and does not.
    if (reach.sqrMagnitude() < captureSqrDist) CaptureAvatar(avatar, false);
}

void AvatarCapturer::CaptureAvatar(Avatar* avatar, bool quiet) {
    if (avatar == nullptr || capturedAvatar != nullptr) return;
    // An avatar already held by another bird is refused here, so two birds in reach cannot both
    // carry it.
    if (avatar->avatarDefend.Captured() || !avatar->targetable()) return;
    capturedAvatar = avatar;
    avatar->avatarDefend.CaptureAvatar(gameObject(), quiet);
    if (!quiet) CaptureEffect(*avatar);
    if (blinkBirdsOnCapture) Blink();
}

void AvatarCapturer::CaptureEffect(Avatar& avatar) {
    if (auto* animator = GetComponentInChildren<engine::Animator>())
        animator->SetFloat("VisualSpeed", 2);
    if (captureEffectTemplate != nullptr) {
        engine::GameObject* effect = Pool::Instantiate(
            *captureEffectTemplate, avatar.transform()->position(), engine::Quaternion::identity());
        if (auto* follow = effect != nullptr ? effect->GetComponent<FollowObject>() : nullptr)
            follow->toFollow = avatar.gameObject();
    }
    GameManager* manager = GameManager::Instance();
    engine::Audio::PostEvent("sfx_bird_capture",
                             manager != nullptr ? manager->gameObject() : nullptr);
}

void AvatarCapturer::ReleaseAvatar() {
    Avatar* avatar = capturedAvatar.get();
    if (avatar == nullptr) return;
    avatar->avatarDefend.FallAndClimb();
    RoundTrace::AvatarReturned(avatar, gameObject());
    GameEventDispatcher::AvatarRescued(avatar);
    capturedAvatar.Reset();
    StopBlink();
}

void AvatarCapturer::SendAvatarToLimbo() {
    Avatar* avatar = capturedAvatar.get();
    if (avatar == nullptr) return;
    avatar->avatarDefend.Reset();
    if (Limbo* limbo = Limbo::Instance()) {
        limbo->Send(avatar, dynamic_cast<BirdLife*>(life.get()));
    } else {
        // A scene without limbo cannot keep it; the avatar is lost with its bird.
        avatar->KillAvatar();
    }
    capturedAvatar.Reset();
}

void AvatarCapturer::KillAvatar() {
    Avatar* avatar = capturedAvatar.get();
    if (avatar == nullptr) return;
    avatar->KillAvatar();
    capturedAvatar.Reset();
}

void AvatarCapturer::HandleDeath(engine::GameObject* /*bird*/, bool killed) {
    // Unsubscribing first keeps a repeated death event from deciding the avatar's fate twice.
    Unsubscribe();
    // Being killed is tested first, so a shot bird drops its avatar even after a game over or
    // while killCapturedAvatar is set.
    if (killed)
        ReleaseAvatar();
    else if (!killCapturedAvatar && enabledSendToLimbo)
        SendAvatarToLimbo();
    else
        KillAvatar();
}

void AvatarCapturer::Update() {
    if (Avatar* avatar = capturedAvatar.get())
        avatar->transform()->SetPosition(transform()->position() + captureOffset);
    if (!blinking) return;
    blinkTimer += engine::Time::deltaTime();
    if (blinkTimer < blinkInterval) return;
    // Keeping the remainder holds the average pace: with an interval of 0.1, a timer of 0.13
    // leaves 0.03. A long frame still makes one step, and the following frames catch up.
    blinkTimer -= blinkInterval;
    BlinkStep();
}

void AvatarCapturer::Blink() {
    // A second call while blinking would save the clone as oldMaterial and lose the real one.
    if (blinking || blinkSpriteRenderer == nullptr || blinkMaterial == nullptr) return;
    oldMaterial = blinkSpriteRenderer->sharedMaterial();
    blinkMat = blinkMaterial->Clone();
    blinkSpriteRenderer->SetSharedMaterial(blinkMat);
    blinking = true;
    blinkColorIndex = 0;
    blinkTimer = blinkInterval;
}

void AvatarCapturer::BlinkStep() {
    if (blinkMat == nullptr) return;
    // Index -1 stands for the bird's own look. With two colours the steps run 0, 1, -1, 0; without
    // the original they run 0, 1, 0.
    if (blinkColorIndex == -1 && useOriginalColorToBlink) {
        blinkMat->SetVector(engine::Material::AMOUNT, {0, 0, 0, 0});
    } else if (blinkColorIndex >= 0 && blinkColorIndex < static_cast<int>(blinkColors.size())) {
        blinkMat->SetVector(engine::Material::AMOUNT, {1, 0, 0, 0});
        blinkMat->SetColor(engine::Material::COLOR, blinkColors[blinkColorIndex]);
    }
    ++blinkColorIndex;
    if (blinkColorIndex >= static_cast<int>(blinkColors.size()))
        blinkColorIndex = useOriginalColorToBlink ? -1 : 0;
}

void AvatarCapturer::StopBlink() {
    // Without this test a bird that never blinked would be given an empty or outdated oldMaterial.
    if (!blinking) return;
    if (blinkSpriteRenderer != nullptr) blinkSpriteRenderer->SetSharedMaterial(oldMaterial);
    blinkMat.reset();
    blinking = false;
}
