#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Template;
}
class UnlockBarIndicator;
class UnlockGem;

// Puts one progression-bar marker on each unlock gem while the gem lies inside the current
// level. On the progression bar.
class UnlocksPool : public engine::Component {
public:
    std::vector<engine::Ref<UnlockBarIndicator>> indicatorsList;
    std::vector<engine::Ref<UnlockGem>> unlockGemList;
    const engine::Template* indicatorPrefab = nullptr;
    bool initialized = false;

    // A marker going away leaves the list.
    void RemoveIndicator(const UnlockBarIndicator* indicator);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool HasIndicator(const UnlockGem* gem) const;
    void HandleProgressLoaded();
};
