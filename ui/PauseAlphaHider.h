#pragma once

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
}
class Fader;

// Makes its object vanish at once while the game is paused and come back on resume.
class PauseAlphaHider final : public engine::Component, public IPoolable {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<Fader> fader;
    bool setInteractable = false;

    void PoolAwake(bool) override {}
    void PoolStart(bool firstTime) override {
        if (!firstTime) Setup();
    }
    void PoolOnDestroy() override { Unsubscribe(); }

protected:
    void Start() override { Setup(); }
    void OnDestroy() override { Unsubscribe(); }

private:
    void Setup();
    void Unsubscribe();
    void Hide() { Apply(0); }
    void Show() { Apply(1); }
    void Apply(float alpha);
};
