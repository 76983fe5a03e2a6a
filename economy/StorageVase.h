#pragma once

#include <vector>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

// The jar that swallows presented avatars.
// Not built yet: the jar's slide and the objects' flight; each object and the jar go back to the
// pool at once.
class StorageVase : public engine::Component {
public:
    void Store(const std::vector<engine::GameObject*>& objects) {
        for (engine::GameObject* object : objects) Pool::Destroy(object);
        Pool::Destroy(gameObject());
    }
};
