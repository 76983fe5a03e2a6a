#include "economy/DailyGiftController.h"

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "monetisation/IStore.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

void DailyGiftController::Awake() {
    Singleton<DailyGiftController>::Awake();
    if (IsDuplicate()) return;
    StartRoutine(SetUp());
}

engine::Routine DailyGiftController::SetUp() {
    while (!Services::FullInitReady()) co_await engine::NextFrame{};
    Services& hub = Services::GetInstance();
    while (hub.GetStore() == nullptr || !hub.GetStore()->IsReady()) co_await engine::NextFrame{};
    store = hub.GetStore();
    dailyGift = store->GetDaily(GIFT_ID);
    intiReady = true;
}

bool DailyGiftController::ShowScreen() {
    if (!intiReady || dailyGift == nullptr || !dailyGift->HaveReward()) return false;
    if (screenPrefab == nullptr) return false;
    currentScreen = screenPrefab->Instantiate();
    return currentScreen != nullptr;
}
