#pragma once

#include "core/Pool.h"
#include "core/Visibility.h"
#include "engine/Component.h"
#include "engine/Ref.h"

// Kills its object once it has been seen and then leaves the view; idle while the game is paused.
class ScreenAutoKill : public engine::Component, public IPoolable {
public:
    engine::Ref<Visibility> visibility;
    bool wasShown = false;
    bool startEnabled = true;
    bool prePauseEnabled = true;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void Awake() override { startEnabled = enabled(); }
    void Update() override;
    void OnDestroy() override { Unsubscribe(); }

private:
    void OnGamePaused();
    void OnGameUnpaused();
    void Unsubscribe();

    bool subscribed_ = false;
};
