#pragma once

#include <cstdint>
#include <memory>

#include "defend/EffectDealersController.h"
#include "engine/Routine.h"

class Avatar;
class AvDialogController;

namespace engine {
class GameObject;
class Template;
} // namespace engine

// One kind of an avatar's speech bubble: when it is shown and what it shows. The kinds live
// together here since each is a few lines over the base.
class AvDialog {
public:
    virtual ~AvDialog() = default;

    float lifeTime = 1;
    const engine::Template* bubbleTemplate = nullptr;
    AvDialogController* controller = nullptr;

    virtual void Initialize(AvDialogController* owner) { controller = owner; }
    // True without a controller or while the avatar stands in its normal defend state.
    virtual bool CanSpawnDialog();
    virtual void OnStart() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnFinish() = 0;
};

// Cheers when a chain of kills started by this avatar's shot has settled and beats its best.
class AvDialogKillsChain : public AvDialog {
public:
    int32_t kills = 3;
    int32_t maxKills = 0;

    void OnStart() override;
    void OnUpdate() override {}
    void OnFinish() override;

private:
    void OnBulletDeath(engine::GameObject* bullet);
    engine::Routine WatchChain(std::shared_ptr<EffectDealersController::EffectChain> chain);
};

// The nearest free avatar speaks up when another avatar on the tower is carried off.
class AvDialogOtherAvCaptured : public AvDialog {
public:
    void OnStart() override;
    void OnUpdate() override {}
    void OnFinish() override;

private:
    void OnAvatarCaptured(Avatar* avatar, engine::GameObject* bird);
};

// Says it is back once it has climbed to its slot in a regular defend phase.
class AvDialogAvClimbed : public AvDialog {
public:
    void OnStart() override;
    void OnUpdate() override {}
    void OnFinish() override;

private:
    void OnAvatarClimbed(Avatar* avatar);
};

// Would complain when its weapon tires; no controller holds this kind.
class AvDialogAvTired : public AvDialog {
public:
    void OnStart() override {}
    void OnUpdate() override {}
    void OnFinish() override {}
};
