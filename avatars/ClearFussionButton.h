#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
}

// Empties the fusion platform; shown only while it holds an avatar.
class ClearFussionButton : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void Clear();

protected:
    void Start() override;
    void Update() override;
};
