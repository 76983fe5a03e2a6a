#pragma once

#include <functional>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class Template;
class Transform;
} // namespace engine
class Avatar;

// Presents one avatar with its stats panel, then leaves, optionally into a storage jar.
class ShowAvCloud : public engine::Component, public IPoolable {
public:
    static constexpr const char* avatarSortingLayer = "Front";
    static constexpr int avatarLayerOrder = 1;
    static constexpr const char* EXIT_TRIGGER = "Exit";

    bool leaving = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> avatarParent;
    const engine::Template* storageVaseTemplate = nullptr;
    std::function<void()> onCloseRdy;
    engine::Ref<Avatar> currentAvatar;
    engine::Vector3 storageVasePosition;
    bool storeAvatar = false;

    void Setup(const engine::Template* avatarTemplate, engine::Vector3 storageVasePosition,
               std::function<void()> onClose, bool storeAvatar);
    void SpawnAvatar(const engine::Template* avatarTemplate);
    void Exit();
    // The exit animation's end.
    void CloseRdy();

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void OnDestroy() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

private:
    // Runs the close callback at most once.
    void RunClose();
};
