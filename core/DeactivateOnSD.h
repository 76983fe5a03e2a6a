#pragma once

#include <vector>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// Switches off costly extras on devices that are not high-definition. Runs on creation and on
// each hand-out, never per frame.
class DeactivateOnSD : public engine::Component, public IPoolable {
public:
    std::vector<engine::Ref<engine::GameObject>> turnOffObjects;
    std::vector<engine::Ref<engine::Component>> turnOffComponents;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}

protected:
    void Awake() override;

private:
    void Apply();
};
