#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/TextRenderer.h"

// Measures the frame rate over about a second and shows it, with two decimals, on the
// TextRenderer of its object (placed in the corner by the scene).
class PrintFramesPerSec : public engine::Component {
public:
    float framesPerSec() const { return framesPerSec_; }

protected:
    void Awake() override;
    void Update() override;

private:
    float cumulativeTime_ = 0;
    int frameCount_ = 0;
    float framesPerSec_ = 0;
    engine::Ref<engine::TextRenderer> label_;
};
