#pragma once

#include <vector>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Template;
}

// Fires one of two editor event lists whenever a screen switch starts: containEv when the
// coming screen is one of the listened ones, noContainEv otherwise.
class ScreenCanvasSwitcherReceiver final : public engine::Component, public IPoolable {
public:
    std::vector<const engine::Template*> listeningScreens;
    engine::Event<> containEv;
    engine::Event<> noContainEv;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool) override {}
    void PoolOnDestroy() override { Unsubscribe(); }

protected:
    void Awake() override { Subscribe(); }
    void OnDestroy() override { Unsubscribe(); }

private:
    void Subscribe();
    void Unsubscribe();
    void OnStartSwitch(const engine::Template* coming);
};
