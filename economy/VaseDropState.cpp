/*
 * Stages the visit in two halves. OnEnter makes the genie from its template, lets it enter, and
 * sets the avatars standing in slots to idle, facing right; OnExit then holds the state until the
 * genie reference reads null. Without the scene data or template the avatars are still reset.
 */
#include "economy/VaseDropState.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/GameManager.h"
#include "defend/Flippable.h"
#include "economy/Genie.h"
#include "economy/VaseDropReferences.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"

engine::Routine VaseDropState::OnEnter() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) co_return;
    VaseDropReferences* refs = manager->vaseDropReferences.get();
    if (refs != nullptr && refs->droppedVaseGenie != nullptr) {
        engine::GameObject* made =
            refs->droppedVaseGenie->Instantiate(refs->vaseDropReference.get());
        droppedVaseGenie = made != nullptr ? made->GetComponent<Genie>() : nullptr;
        if (droppedVaseGenie != nullptr) droppedVaseGenie->Enter();
    }
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        Avatar* avatar = slot != nullptr ? slot->Avatar() : nullptr;
        if (avatar == nullptr) continue;
        avatar->ChangeState<AvatarIdle>();
        if (avatar->art == nullptr) continue;
        if (auto* flip = avatar->art->GetComponent<Flippable>())
            flip->SetDirection(Flippable::FlipDirection::Right);
    }
}

// The loop tests before it waits, so a visit with no genie ends without spending a frame.
engine::Routine VaseDropState::OnExit() {
    while (droppedVaseGenie != nullptr) co_await engine::NextFrame{};
}
