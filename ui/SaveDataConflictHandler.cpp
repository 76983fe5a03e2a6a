/*
 * Takes cloud-save conflicts from the services and puts them to the player on a conflict screen.
 * The callback is installed once the services are ready. A conflict that arrives during the
 * loading scene is stored, and the component is enabled so that Update can open the screen when
 * another scene is active.
 */
#include "ui/SaveDataConflictHandler.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Trace.h"
#include "services/Log.h"
#include "services/Services.h"
#include "ui/ResolveConflictScreen.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::SaveMetadata;
using MarrowgateUtils::Services;

void SaveDataConflictHandler::Awake() {
    Singleton::Awake();
    // A duplicate stops here, so it is not kept across scene loads.
    if (IsDuplicate()) return;
    engine::DontDestroyOnLoad(gameObject());
}

void SaveDataConflictHandler::Start() { StartRoutine(DelayedStart()); }

engine::Routine SaveDataConflictHandler::DelayedStart() {
    co_await Services::WaitForInit();
    installed_ = true;
    // Disabled before the callback is set: if a conflict came at once and enabled Update,
    // disabling afterwards would leave it waiting.
    SetEnabled(false);
    Services::GetInstance().SetResolveCloudConflict(
        [this](const SaveMetadata& local, const SaveMetadata& remote) {
            ResolveCloudConflictHandler(local, remote);
        });
}

void SaveDataConflictHandler::OnDestroy() {
    // The callback captures this, so it must not outlive the object. An instance destroyed before
    // it installed one leaves the callback of another in place.
    if (installed_ && Services::FullInitReady())
        Services::GetInstance().SetResolveCloudConflict(nullptr);
    Singleton::OnDestroy();
}

void SaveDataConflictHandler::ResolveCloudConflictHandler(const SaveMetadata& local,
                                                          const SaveMetadata& remote) {
    // Copies: the store's own maps change once the conflict is resolved.
    localData = local;
    remoteData = remote;
    if (Services::GetActiveSceneName() != LOADING_SCENE) {
        CreateScreen(localData, remoteData);
        return;
    }
    // A further conflict during loading overwrites the stored data, so the player is shown the
    // latest.
    callResolve = true;
    SetEnabled(true);
}

void SaveDataConflictHandler::Update() {
    if (!callResolve || Services::GetActiveSceneName() == LOADING_SCENE) return;
    SetEnabled(false);
    callResolve = false;
    CreateScreen(localData, remoteData);
}

void SaveDataConflictHandler::CreateScreen(const SaveMetadata& local, const SaveMetadata& remote) {
    // An answered screen may still be waiting for its destruction, so it is not reused and a new
    // one is made.
    if (screen_ != nullptr && !screen_->answered()) {
        // A newer cloud save came while the player is still choosing: the same screen shows it.
        screen_->Setup(local, remote);
        return;
    }
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) {
        Log::e("No interface to show the cloud conflict on; the cloud save keeps waiting");
        return;
    }
    engine::GameObject* go = maker->MakeCloudConflictScreen();
    auto* screen = go != nullptr ? go->GetComponent<ResolveConflictScreen>() : nullptr;
    if (screen == nullptr) {
        // Nothing would ever release the lock the factory took.
        Log::e("The cloud-conflict template has no conflict screen");
        if (go != nullptr) engine::Destroy(go);
        maker->LockScreen(false);
        return;
    }
    screen_ = screen;
    screen->Setup(local, remote);
    engine::Trace::Emit("CloudConflictShown", {{"scene", Services::GetActiveSceneName()}});
}
