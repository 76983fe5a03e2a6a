#include "defend/ConditionOfDefeat.h"

#include "avatars/AvatarSlot.h"
#include "core/GameManager.h"

bool ConditionOfDefeat::AnyAvatarInGame() const {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return false;
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        if (slot != nullptr && !slot->IsFree() && !slot->Avatar()->avatarDefend.Captured())
            return true;
    }
    return false;
}
