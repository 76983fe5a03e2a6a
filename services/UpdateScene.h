#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}

namespace MarrowgateUtils {

// The update prompt of a build older than the remote minimum: a localised canvas whose button
// opens the game's store page.
class UpdateScene : public engine::Component {
public:
    engine::Ref<engine::GameObject> canvas;

    // Bound to the update button.
    void OnUpdateNow();

protected:
    void Start() override;
};

} // namespace MarrowgateUtils
