#include "defend/TestBossFight.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/CameraController.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "defend/BossReferences.h"
#include "defend/BossState.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "ui/ScreenCanvas.h"

void TestBossFight::Update() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->gameState == nullptr || manager->IsChangingState()) return;
    const std::string_view state = manager->gameState->Name();
    if (!started_ && (state == "TutorialAnimationState" || state == "ContinueState")) {
        started_ = true;
        // A new game's intro has put up its caption; the fight goes on without the intro.
        if (state == "TutorialAnimationState") ScreenCanvas::RemoveScreen();
        // The fight is watched from the boss phase's camera point.
        const BossReferences* refs = manager->bossReferences.get();
        if (CameraController* rig = CameraController::Instance();
            rig != nullptr && refs != nullptr && refs->cameraReference != nullptr)
            rig->SetPosition(refs->cameraReference->position());
        manager->ChangeState<BossState>();
        return;
    }
    // After the entry: the state before may have seated or cleared avatars on its way out.
    if (started_ && !seated_ && state == "BossState") {
        seated_ = true;
        SeatCrew();
        return;
    }
    // A frame later, when every new avatar has started (and stood idle, as a new one does), the
    // whole crew defends.
    if (seated_ && !defending_) {
        defending_ = true;
        for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
            if (slot == nullptr || slot->IsFree()) continue;
            Avatar* avatar = slot->Avatar();
            if (avatar->currentAvState != &avatar->avatarDefend)
                avatar->ChangeState<AvatarDefend>();
        }
    }
}

void TestBossFight::SeatCrew() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || crew.empty()) return;
    size_t next = 0;
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        if (slot == nullptr || !slot->IsFree()) continue;
        const engine::Template* avatarTemplate = crew[next++ % crew.size()];
        if (avatarTemplate == nullptr) continue;
        auto* avatar = avatarTemplate->Instantiate()->GetComponent<Avatar>();
        if (avatar == nullptr) continue;
        avatar->Initialize(avatarTemplate);
        slot->Avatar(avatar);
    }
}
