/*
 * Slides the parts between their rest positions and rest plus lift, by a share that moves toward
 * its target.
 */
#include "economy/GenieLift.h"

#include <cstddef>

#include "engine/Time.h"
#include "engine/Transform.h"

void GenieLift::Start() {
    rest_.clear();
    for (const auto& part : parts)
        rest_.push_back(part != nullptr ? part->localPosition() : engine::Vector3{});
}

void GenieLift::Update() {
    if (share_ == target_) return;
    // With a time of 2, a frame of 0.1 s adds 0.05; a time of 0 or less jumps straight to the
    // target.
    share_ = time > 0
                 ? engine::Mathf::MoveTowards(share_, target_, engine::Time::deltaTime() / time)
                 : target_;
    for (size_t i = 0; i < parts.size() && i < rest_.size(); ++i)
        if (parts[i] != nullptr) parts[i]->SetLocalPosition(rest_[i] + lift * share_);
}
