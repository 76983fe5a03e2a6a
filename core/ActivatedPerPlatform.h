/*
 * A one-way platform filter: it can switch `root` off but never back on.
 */
#pragma once

#include <vector>

#include "core/Pool.h"
#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// Keeps `root` active only on the listed platforms.
class ActivatedPerPlatform : public engine::Component, public IPoolable {
public:
    std::vector<engine::RuntimePlatform> platforms;
    // Left empty, it becomes the component's own object at the first failed check.
    engine::Ref<engine::GameObject> root;

    bool CheckActivated();

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void OnEnable() override;
};
