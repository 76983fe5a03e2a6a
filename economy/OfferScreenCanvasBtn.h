#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}

// The button that opens the special offer on demand: one offer at a time.
class OfferScreenCanvasBtn final : public engine::Component {
public:
    engine::Ref<engine::GameObject> instance;

    bool IsInstanced() const { return instance != nullptr; }
    void OnTap();

protected:
    void Start() override;
};
