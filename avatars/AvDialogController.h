#pragma once

#include <array>

#include "avatars/AvDialog.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class Avatar;
class Tower;

namespace engine {
class GameObject;
}

// An avatar's speech bubbles: at most one at a time, at the avatar's place, gone after its
// kind's lifetime, on a capture of the avatar or on any new floor.
class AvDialogController : public engine::Component {
public:
    AvDialogKillsChain killsChainDialog;
    AvDialogOtherAvCaptured otherAvCapturedDialog;
    AvDialogAvClimbed avClimbedDialog;
    std::array<AvDialog*, 3> avDialogs{};

    AvDialog* currentDialog = nullptr;
    engine::Ref<engine::GameObject> currentDialogGO;

    Avatar* avatar() const { return avatar_.get(); }
    AvDialog* GetCurrentDialog() const { return currentDialog; }
    void SpawnDialog(AvDialog* dialog);
    void ClearDialog();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void OnAvatarCaptured(Avatar* captured, engine::GameObject* bird);
    void OnTowerHeightChanged(Tower* tower);
    engine::Routine ClearAfter(float seconds);

    engine::Ref<Avatar> avatar_;
    engine::RoutineHandle clearRoutine_;
    bool listening_ = false;
};
