#include "ui/Localize.h"

#include "engine/Routine.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

void Localize::Start() { StartRoutine(LocalizeWhenReady()); }

engine::Routine Localize::LocalizeWhenReady() {
    if (!Services::FullInitReady()) {
        engine::RoutineHandle wait = Services::WaitForInit();
        if (wait.IsRunning()) co_await wait;
        // Without the hub's scene object there is nothing to wait on: keep polling.
        while (!Services::FullInitReady()) co_await engine::WaitForSeconds(0.1f);
    }
    if (auto* i18n = Services::GetInstance().GetI18NSupport())
        i18n->LocalizeGameObject(gameObject());
}
