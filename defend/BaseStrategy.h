#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Ref.h"

class Avatar;

// A bird's behaviour: where it flies (by aiming and activating its move objectives), whom it
// attacks, and how it leaves when told to give up. It draws from a generator of its own so that
// every bird of a formation, seeded alike, makes the same choices.
class BaseStrategy : public engine::Component {
public:
    engine::RandomGenerator random;

    // The bird gives up and leaves.
    virtual void Abort() = 0;

    // Reseeds this strategy and every randomizer on the bird and below it (no seed: unseeded).
    void SetRandomSeed(std::optional<int32_t> seed);
    // A random avatar on the tower that stands in its normal defend state and can be targeted;
    // none when there is no such avatar.
    Avatar* GetRandomAvatar();
    // Makes sure the bird is removed as soon as it is out of view.
    void PrepareForAbort();
    // Every bird of the list that has a strategy gives up and leaves.
    static void AbortEvery(const std::vector<engine::Ref<engine::GameObject>>& birds);

protected:
    // Sets the bird's animator float, when the bird has an animator.
    void SetAnimatorFloat(std::string_view name, float value);
    void SetAnimatorTrigger(std::string_view name);
};
