#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Template;
class Text;
class Transform;
} // namespace engine

// Shows the difficulty level and pops a short label with each change of it.
class DificultyUI : public engine::Component {
public:
    // The change label; its own animation removes it.
    const engine::Template* diffChgUITextTemplate = nullptr;
    engine::Ref<engine::Text> diffLevelText;
    engine::Ref<engine::Transform> changeTextsParent;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnProgressLoaded();
    void OnDifficultyChanged(int difficultyLvl, int change);
    bool listening_ = false;
};
