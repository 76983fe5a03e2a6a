/*
 * Counts frames until their summed time exceeds one second, then divides; the label shows 0.00
 * until then.
 */
#include "core/PrintFramesPerSec.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void PrintFramesPerSec::Awake() { label_ = GetComponent<engine::TextRenderer>(); }

void PrintFramesPerSec::Update() {
    cumulativeTime_ += engine::Time::deltaTime();
    ++frameCount_;
    if (cumulativeTime_ > 1.0f) {
        // For example, 61 frames in 1.02 s give 59.80.
        framesPerSec_ = static_cast<float>(frameCount_) / cumulativeTime_;
        cumulativeTime_ = 0;
        frameCount_ = 0;
    }
    if (label_) label_->SetText(engine::Format("{0:0.00}", framesPerSec_));
}
