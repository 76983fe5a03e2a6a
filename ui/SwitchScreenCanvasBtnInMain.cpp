#include "ui/SwitchScreenCanvasBtnInMain.h"

#include <vector>

#include "core/GameManager.h"
#include "economy/Genie.h"
#include "economy/Vase.h"
#include "economy/Vases.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

void SwitchScreenCanvasBtnInMain::Start() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add(this, &SwitchScreenCanvasBtnInMain::OnClick);
}

void SwitchScreenCanvasBtnInMain::OnClick() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr && maker->IsScreenLocked()) return;
    if (ScreenCanvas::GetCurrentScreenCanvasPrefab() != mainScreenPrefab) return;
    if (ScreenCanvas::GetNextScreenCanvas() != nullptr) return;
    GameManager* manager = GameManager::Instance();
    if (pauseGame && manager != nullptr && manager->IsPlaying()) {
        manager->Pause(screen);
    } else {
        ScreenCanvas::AddScreen(screen);
    }
    StartRoutine(LockJarsForAMoment());
}

namespace {
// Unlocks exactly the jars it locked when it goes, also when the routine holding it is stopped
// early (the button switched off with the menu), so no jar stays locked for good and one that
// arrived meanwhile keeps its own count.
struct JarLocks {
    std::vector<engine::Ref<Vase>> jars;
    JarLocks() = default;
    JarLocks(const JarLocks&) = delete;
    JarLocks& operator=(const JarLocks&) = delete;
    ~JarLocks() {
        for (const engine::Ref<Vase>& jar : jars)
            if (jar != nullptr) jar->LockVase(false);
    }
};
} // namespace

engine::Routine SwitchScreenCanvasBtnInMain::LockJarsForAMoment() {
    Genie* genie = Genie::currentGenie.get();
    Vases* shelf = genie != nullptr ? genie->vases.get() : nullptr;
    if (shelf == nullptr || shelf->vaseSlots.empty()) co_return;
    JarLocks locks;
    for (const Vases::VaseSlot& slot : shelf->vaseSlots) {
        if (slot.vase == nullptr) continue;
        slot.vase->LockVase(true);
        locks.jars.push_back(slot.vase);
    }
    co_await engine::WaitForSecondsRealtime(jarsLockSeconds);
}
