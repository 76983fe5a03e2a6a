/*
 * Turns the store's gem count into GemsChanged events. Start subscribes to purchases and starts a
 * routine that waits for the services; both paths end in UpdateGemsFromStore, which publishes only
 * a changed count.
 */
#include "economy/GemUpdater.h"

#include "core/GameEventDispatcher.h"
#include "monetisation/IStore.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

void GemUpdater::Start() {
    GameEventDispatcher::OnCurrencyBought.Add(this, &GemUpdater::UpdateGemsFromStore);
    subscribed_ = true;
    StartRoutine(WaitAndUpdate());
}

void GemUpdater::OnDestroy() {
    if (subscribed_)
        GameEventDispatcher::OnCurrencyBought.Remove(this, &GemUpdater::UpdateGemsFromStore);
    subscribed_ = false;
}

engine::Routine GemUpdater::WaitAndUpdate() {
    if (!Services::FullInitReady()) {
        engine::RoutineHandle wait = Services::WaitForInit();
        if (wait.IsRunning()) co_await wait;
        // Without the services' scene object there is nothing to wait on: keep polling.
        while (!Services::FullInitReady()) co_await engine::WaitForSeconds(0.1f);
    }
    UpdateGemsFromStore();
}

void GemUpdater::UpdateGemsFromStore() {
    // A purchase event may come before the services are ready; the waiting routine then does the
    // update later.
    if (!Services::FullInitReady()) return;
    MarrowgateUtils::IStore* store = Services::GetInstance().GetStore();
    if (store == nullptr) return;
    gems = store->GetVCCount(CURRENCY_TYPE);
    // lastGems starts at -1, so a first balance of 0 is published too.
    if (gems == lastGems) return;
    lastGems = gems;
    GameEventDispatcher::GemsChanged(gems);
}
