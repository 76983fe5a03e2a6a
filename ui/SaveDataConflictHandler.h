#pragma once

#include "core/Singleton.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/PersistentStorageGameServices.h"

class ResolveConflictScreen;

// Decides when the cloud-conflict screen shows: it installs itself as the hub's conflict
// handler once the hub is ready, and holds a conflict back while the loading scene is active,
// where there is no interface to show it on. Lives across scene changes.
class SaveDataConflictHandler final : public Singleton<SaveDataConflictHandler> {
public:
    static constexpr const char* LOADING_SCENE = "Loading";

    bool callResolve = false;
    MarrowgateUtils::SaveMetadata localData;
    MarrowgateUtils::SaveMetadata remoteData;

    void ResolveCloudConflictHandler(const MarrowgateUtils::SaveMetadata& local,
                                     const MarrowgateUtils::SaveMetadata& remote);
    void CreateScreen(const MarrowgateUtils::SaveMetadata& local,
                      const MarrowgateUtils::SaveMetadata& remote);
    // The screen last made, none once it has closed.
    ResolveConflictScreen* screen() const { return screen_.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine DelayedStart();

    engine::Ref<ResolveConflictScreen> screen_;
    bool installed_ = false;
};
