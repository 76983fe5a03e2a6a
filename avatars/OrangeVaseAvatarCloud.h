#pragma once

#include <functional>

#include "avatars/AvatarCloud.h"

namespace engine {
class Transform;
}
class CloudSlot;

// The coins jar's cloud: free, placed once, then gone.
class OrangeVaseAvatarCloud : public AvatarCloud {
public:
    // The factory sets it to unlist the cloud when it is used up.
    std::function<void(OrangeVaseAvatarCloud*)> RemoveFromCloudsDelegate = [](auto*) {};

    void Generate(CloudSlot* cloudSlot);
    void SpawnAvatar() override;
    void SwapAvatar(AvatarSlot* slot) override;

protected:
    void OnDestroy() override;
};
