/*
 * Runs the cloud from its leaving the pool to its return. PoolAwake claims the single `instance`
 * slot or hands the object straight back, and PoolStart begins its first move. Update then counts
 * idle time until the cloud leaves or, once a tap has set `building`, counts the power-up until it
 * ends. PoolOnDestroy undoes the effects: fast building, the colour cycle, the claimed slot and
 * the counters.
 */
#include "core/BuildCloud.h"

#include "core/BuildState.h"
#include "core/BuildingInputController.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Tower.h"
#include "defend/LayerForMovement.h"
#include "defend/MoveObjective.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/Transform.h"

namespace {
constexpr const char* CLICKED_TRIGGER = "Clicked";
constexpr const char* EXIT_TRIGGER = "Exit";
// Where the powered cloud goes: under the tower's top, so it rises behind the crew.
constexpr float POWERUP_DEPTH = 4;
} // namespace

void BuildCloud::Awake() {
    animator_ = GetComponentInChildren<engine::Animator>(true);
    collider_ = GetComponent<engine::Collider>();
    buildInput_ = BuildingInputController::Instance();
}

void BuildCloud::PoolAwake(bool /*firstTime*/) {
    // The flag pairs each subscription with one removal, even if PoolAwake runs again before
    // PoolOnDestroy.
    if (!listening_) {
        GameEventDispatcher::OnStateChanged.Add(this, &BuildCloud::OnStateChanged);
        listening_ = true;
    }
    if (instance != nullptr && instance != this) {
        // At most one power-up cloud at a time; this one leaves without touching the live one.
        rejected_ = true;
        // The flag is set before this call, so PoolOnDestroy finds it however soon the pool runs
        // it.
        Pool::Destroy(gameObject());
        return;
    }
    rejected_ = false;
    instance = this;
}

void BuildCloud::PoolStart(bool /*firstTime*/) {
    initialTime = engine::Time::time();
    if (initialMove != nullptr) initialMove->Activate(-1);
    SetLayerForMovement(false);
}

void BuildCloud::SetLayerForMovement(bool on) {
    if (auto* layer = GetComponent<LayerForMovement>()) layer->SetEnabled(on);
}

void BuildCloud::Leave() {
    // A leaving cloud takes no more taps; PoolOnDestroy switches the collider on again for the
    // next use.
    if (collider_ != nullptr) collider_->SetEnabled(false);
    if (animator_ != nullptr) animator_->SetTrigger(EXIT_TRIGGER);
}

void BuildCloud::Update() {
    if (!building) {
        initialMoveTime += engine::Time::deltaTime();
        if (initialMoveTime >= idleTime) Leave();
        return;
    }
    autoBuildingTime += engine::Time::deltaTime();
    if (autoBuildingTime >= autoBuildTime) {
        GameEventDispatcher::BuildCloudPowerup(false);
        Pool::Destroy(gameObject());
    }
}

void BuildCloud::OnPointerDown(engine::PointerEventData& /*data*/) {
    // With the default delay of 0.3, a tap 0.2 seconds after PoolStart is ignored. It returns
    // before the collider is switched off, so a later tap can still count.
    if (building || engine::Time::time() - initialTime < tappableDelay) return;
    if (animator_ != nullptr) animator_->SetTrigger(CLICKED_TRIGGER);
    if (collider_ != nullptr) collider_->SetEnabled(false);
    building = true;
    if (buildInput_ != nullptr) buildInput_->AutoFastBuilding(true);
    if (GameColor* theme = GameColor::Instance()) theme->DoBuildPowerUpCycle();
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->tower != nullptr)
        transform()->SetPosition(manager->tower->GetCurrentTopPosition() +
                                 engine::Vector3(0, -POWERUP_DEPTH, 0));
    if (powerupMove != nullptr) powerupMove->Activate(-1);
    SetLayerForMovement(true);
    GameEventDispatcher::BuildCloudPowerup(true);
    engine::Trace::Emit("PowerUp", {{"started", true}, {"ended", false}});
}

void BuildCloud::OnStateChanged(GameState* /*previous*/, GameState* current) {
    // Leaving does not clear `building`, so PoolOnDestroy still knows that there is a power-up to
    // undo.
    if (dynamic_cast<BuildState*>(current) == nullptr) Leave();
}

void BuildCloud::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "End") End();
}

void BuildCloud::End() { Pool::Destroy(gameObject()); }

void BuildCloud::Abort() { Pool::WeakDestroy(engine::Ref<engine::GameObject>(gameObject())); }

void BuildCloud::OnDestroy() {
    // A scene reload may take the cloud before its pool hears of it.
    if (instance == this) instance = nullptr;
}

void BuildCloud::PoolOnDestroy() {
    // Done before the early return for rejected clouds, since they subscribed in PoolAwake too.
    if (listening_) {
        GameEventDispatcher::OnStateChanged.Remove(this, &BuildCloud::OnStateChanged);
        listening_ = false;
    }
    autoBuildingTime = 0;
    initialMoveTime = 0;
    if (collider_ != nullptr) collider_->SetEnabled(true);
    if (rejected_) {
        // The live cloud keeps its colour cycle and its place as the one cloud.
        rejected_ = false;
        return;
    }
    if (animator_ != nullptr && animator_->isInitialized()) {
        // A trigger still pending from this use could otherwise fire in the next one.
        animator_->ResetTrigger(CLICKED_TRIGGER);
        animator_->ResetTrigger(EXIT_TRIGGER);
    }
    if (GameColor* theme = GameColor::Instance()) theme->StopBuildPowerUpCycle();
    if (building) {
        // Clearing the flag keeps a repeated call from ending the same power-up twice.
        building = false;
        // Also a power-up cut short by the end of the phase.
        engine::Trace::Emit("PowerUp", {{"started", false}, {"ended", true}});
        if (buildInput_ != nullptr) buildInput_->AutoFastBuilding(false);
    }
    // Compared first, so that only the cloud holding the slot can empty it.
    if (instance == this) instance = nullptr;
}
