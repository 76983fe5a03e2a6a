#include "avatars/Avatar.h"

#include "avatars/AvatarSettings.h"
#include "core/GameEventDispatcher.h"
#include "defend/Weapon.h"
#include "engine/AnimatorController.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Trace.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"

using MarrowgateUtils::Log;

Avatar::StaticInit::StaticInit() {
    static const bool done = [] {
        invincibilityAfterClimb = 3;
        fusionLayerIndex = -1;
        MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<Avatar>();
        return true;
    }();
    (void)done;
}

int Avatar::dancingHash() {
    static const int hash = engine::Animator::StringToHash("Dancing");
    return hash;
}

Avatar::Avatar() { targetable_ = true; }

void Avatar::Initialize(const engine::Template* template_) {
    avatarTemplate = template_;
    settings = AvatarSettings::GetSettings(template_);
    states = {&avatarDefend, &avatarBuilder, &avatarIdle};
    for (AvatarState* state : states) state->Initialize(this);
}

void Avatar::Start() {
    // A copy seated while its scene is still being built was bound before its kind's settings
    // woke and registered; it looks them up again before its first frame.
    if (settings == nullptr && avatarTemplate != nullptr)
        settings = AvatarSettings::GetSettings(avatarTemplate);
    ChangeState<AvatarIdle>();
    GameEventDispatcher::AvatarSpawn(this);
}

void Avatar::Update() {
    if (currentAvState != nullptr) currentAvState->FrameUpdate();
}

void Avatar::ChangeStateTo(AvatarState* state) {
    if (state == nullptr) {
        // Initialize builds the states; a copy that skipped it has none to change to.
        Log::e("Avatar {0}: a state change before Initialize is dropped", name());
        return;
    }
    statesInQueue.push_back(state);
    NextState();
}

void Avatar::NextState() {
    if (IsChangingState() || statesInQueue.empty()) return;
    // The routine runs its first step inside StartRoutine and may finish there; requests made
    // meanwhile are queued and taken by the same routine.
    inFirstStep_ = true;
    engine::RoutineHandle routine = StartRoutine(ChangeStateRoutine());
    inFirstStep_ = false;
    changeStateRoutine = routine;
}

engine::Routine Avatar::ChangeStateRoutine() {
    while (!statesInQueue.empty()) {
        AvatarState* next = statesInQueue.front();
        statesInQueue.pop_front();
        AvatarState* previous = currentAvState;
        if (previous != nullptr) co_await previous->OnExit();
        currentAvState = next;
        engine::Trace::Emit("AvatarStateChanged",
                            {{"avatar", avatarName},
                             {"from", previous != nullptr ? previous->Name() : ""},
                             {"to", next->Name()}});
        co_await next->OnEnter();
    }
    changeStateRoutine = engine::RoutineHandle{};
}

void Avatar::KillAvatar() {
    if (auto* ownCollider = GetComponent<engine::Collider>()) ownCollider->SetEnabled(false);
    if (auto* weapon = GetComponentInChildren<Weapon>(true)) weapon->SetEnabled(false);
    GameEventDispatcher::AvatarDeath(this);
    engine::Destroy(gameObject());
}

void Avatar::SetSortingLayerAndOrder(const std::string& layerName, int order) {
    if (art == nullptr) return;
    if (auto* renderer = art->GetComponent<engine::SpriteRenderer>()) {
        renderer->SetSortingLayerName(layerName);
        renderer->SetSortingOrder(order);
    }
}

void Avatar::SetDance(bool on) {
    if (engine::Animator* own = animator()) own->SetBool(dancingHash(), on);
}

void Avatar::SetInFusionPlatform(bool value) {
    inFusionPlatform_ = value;
    engine::Animator* own = animator();
    if (own == nullptr) return;
    if (fusionLayerIndex == -1) fusionLayerIndex = own->GetLayerIndex(FUSION_LAYER_NAME);
    // The index is shared by all avatars; one whose controller lays its layers out otherwise (or
    // has no such layer) is looked up on its own.
    int layer = fusionLayerIndex;
    const auto& controller = own->runtimeAnimatorController();
    if (controller == nullptr || layer < 0 || layer >= own->layerCount() ||
        controller->layers()[layer].name != FUSION_LAYER_NAME) {
        layer = own->GetLayerIndex(FUSION_LAYER_NAME);
    }
    if (layer >= 0) own->SetLayerWeight(layer, value ? 1.0f : 0.0f);
}

engine::Animator* Avatar::animator() {
    if (animator_ == nullptr) animator_ = GetComponentInChildren<engine::Animator>(true);
    return animator_.get();
}
