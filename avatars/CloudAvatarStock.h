#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class Avatar;

// Carries a replaced avatar into the gems jar in a short hop, then goes back to the pool.
class CloudAvatarStock : public engine::Component {
public:
    static constexpr float totalTime = 0.6f;

    engine::Vector3 origin;
    engine::Vector3 destination;
    float duration = 0;
    engine::Vector3 offSet{0, 1, 0};
    engine::AnimationCurve yCurve;
    engine::Ref<Avatar> avatar;

    void StockAvatar(Avatar* avatar, engine::Vector3 destination);

protected:
    void Update() override;
};
