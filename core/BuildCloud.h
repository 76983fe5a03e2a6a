#pragma once

#include "core/Pool.h"
#include "defend/BaseStrategy.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

class BuildingInputController;
class GameState;
class MoveObjective;

namespace engine {
class Animator;
class Collider;
} // namespace engine

// The power-up cloud of the build phase: tapped in time, it makes the builders build as fast as
// they can for a while, cycles the scenery colours and holds the build timer. One at a time.
class BuildCloud : public BaseStrategy, public IPoolable, public engine::IPointerDownHandler {
public:
    float autoBuildTime = 5;
    float tappableDelay = 0.3f;
    float maxHeight = 0;
    float idleTime = 2;
    engine::Ref<MoveObjective> initialMove;
    engine::Ref<MoveObjective> powerupMove;
    float initialTime = 0;
    bool building = false;
    float autoBuildingTime = 0;
    float initialMoveTime = 0;

    // The live cloud, none when there is none.
    static inline BuildCloud* instance = nullptr;

    GAME_DESIGN_PARAMS(BuildCloud, GD_FIELD(autoBuildTime, "BUILD", ""),
                       GD_FIELD(tappableDelay, "BUILD", ""));

    void Abort() override;
    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    // The exit animation has ended.
    void End();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

private:
    void OnStateChanged(GameState* previous, GameState* current);
    void Leave();
    void SetLayerForMovement(bool on);

    engine::Ref<engine::Collider> collider_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<BuildingInputController> buildInput_;
    bool listening_ = false;
    // Handed back at once because another cloud is live: it must not touch that one's state.
    bool rejected_ = false;
};
