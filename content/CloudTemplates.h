#pragma once

#include <vector>

#include "engine/Ref.h"

namespace engine {
class Template;
class Transform;
} // namespace engine

class AvatarCloudFactory;
class AvatarSlot;

// The cloud factory with every cloud template; made once in the game scene.
AvatarCloudFactory* BuildCloudFactory(engine::Transform* parent);
// The parking places of the genie's clouds, three on each side of it.
const engine::Template& CloudSlotSetTemplate();
// The swap handle under each tower slot.
void BuildSwapHandles(const std::vector<engine::Ref<AvatarSlot>>& slots);
