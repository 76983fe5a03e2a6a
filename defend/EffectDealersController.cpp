#include "defend/EffectDealersController.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/AutoDestroy.h"
#include "defend/ComboController.h"
#include "defend/EffectDealer.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/UIGraphics.h"
#include "ui/UIWidgetMaker.h"

namespace {

// Notes the object's id; false when it was noted already.
bool FirstTime(engine::SmallVector<int32_t, 4>& seen, int32_t id) {
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) return false;
    seen.push_back(id);
    return true;
}

// Calls `f` with each dealer of the list as it is now: a dealer may change the list while it is
// walked (a pellet's death unregisters the scatter's dealer). A controller drives a few dealers,
// so the copy stays on the stack, and the thousands of contacts of a crowd ask for no memory.
template <class F>
void ForEachDealer(const std::vector<engine::Ref<EffectDealer>>& list, F&& f) {
    constexpr size_t kOnStack = 4;
    if (list.size() > kOnStack) {
        const std::vector<engine::Ref<EffectDealer>> copy = list;
        for (const auto& dealer : copy) f(dealer);
        return;
    }
    std::array<engine::Ref<EffectDealer>, kOnStack> copy;
    const size_t n = list.size();
    std::copy(list.begin(), list.end(), copy.begin());
    for (size_t i = 0; i < n; ++i) f(copy[i]);
}

} // namespace

void EffectDealersController::Enter(engine::GameObject* touched) {
    if (!enabled() || touched == nullptr) return;
    if (!FirstTime(enterReceivers, touched->GetInstanceID())) return;
    WakeStep(engine::FrameStep::Late);
    bool delivered = false;
    // Every dealer is asked, also after an earlier one delivered.
    ForEachDealer(effectDealers, [touched, &delivered](const engine::Ref<EffectDealer>& dealer) {
        if (dealer != nullptr) delivered = dealer->Hit(touched) || delivered;
    });
    if (!delivered) return;
    effectsDelivered_ = true;
    if (ComboController* combo = ComboController::Instance(); dispatchCombo && combo != nullptr)
        combo->Hit();
}

void EffectDealersController::Exit(engine::GameObject* touched) {
    if (exitsIdle_ || !enabled() || touched == nullptr) return;
    if (!FirstTime(exitReceivers, touched->GetInstanceID())) return;
    WakeStep(engine::FrameStep::Late);
    ForEachDealer(effectDealers, [touched](const engine::Ref<EffectDealer>& dealer) {
        if (dealer != nullptr) dealer->StopEffect(touched);
    });
    // A dealer registered during the walk was not asked yet, so it keeps exits busy.
    exitsIdle_ = std::all_of(effectDealers.begin(), effectDealers.end(),
                             [](const engine::Ref<EffectDealer>& dealer) {
                                 return dealer == nullptr || dealer->StopsNothing();
                             });
}

void EffectDealersController::Register(EffectDealer* dealer) {
    if (dealer == nullptr) return;
    auto same = [dealer](const engine::Ref<EffectDealer>& d) { return d.get() == dealer; };
    if (std::none_of(effectDealers.begin(), effectDealers.end(), same)) {
        effectDealers.emplace_back(dealer);
        exitsIdle_ = exitsIdle_ && dealer->StopsNothing();
    }
}

void EffectDealersController::Unregister(EffectDealer* dealer) {
    auto it =
        std::find_if(effectDealers.begin(), effectDealers.end(),
                     [dealer](const engine::Ref<EffectDealer>& d) { return d.get() == dealer; });
    if (it != effectDealers.end()) effectDealers.erase(it);
}

void EffectDealersController::LinkDealers(engine::GameObject* spawned) {
    if (spawned == nullptr) return;
    for (auto* controller : spawned->GetComponentsInChildren<EffectDealersController>())
        controller->effectChain = effectChain;
}

void EffectDealersController::MakeKillLabel(engine::GameObject* target) {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (target == nullptr || maker == nullptr) return;
    // An anchor that stays where the kill happened, whatever the target does next.
    engine::GameObject* anchor = engine::GameObject::Create("KillLabelAnchor");
    anchor->transform()->SetPosition(target->transform()->position());
    engine::GameObject* label = maker->MakeKillLabel(anchor->transform());
    if (label != nullptr) {
        if (auto* text = label->GetComponentInChildren<engine::Text>())
            text->SetText(std::to_string(effectChain->kills));
        label->AddComponent<AutoDestroy>()->time = KILL_LABEL_TIME;
    }
    anchor->AddComponent<AutoDestroy>()->time = KILL_LABEL_TIME + 0.01f;
}

// A chain no one else holds is as good as a new one once cleared, and spares an allocation
// for every projectile handed out and returned.
void EffectDealersController::RenewChain() {
    if (effectChain != nullptr && effectChain.use_count() == 1)
        *effectChain = EffectChain{};
    else
        effectChain = std::make_shared<EffectChain>();
}

void EffectDealersController::PoolAwake(bool /*firstTime*/) { RenewChain(); }

void EffectDealersController::PoolOnDestroy() {
    effectsDelivered_ = false;
    // Objects linked to the old chain go on using it.
    RenewChain();
    enterReceivers.clear();
    exitReceivers.clear();
}

void EffectDealersController::OnTriggerEnter(engine::Collider* other) {
    if (other != nullptr) Enter(other->gameObject());
}
void EffectDealersController::OnCollisionEnter(const engine::Collision& collision) {
    Enter(collision.gameObject);
}
// Idle exits are passed over before the other collider is read: a crowd's thousands a frame
// would each wait on its line.
void EffectDealersController::OnTriggerExit(engine::Collider* other) {
    if (!exitsIdle_ && other != nullptr) Exit(other->gameObject());
}
void EffectDealersController::OnCollisionExit(const engine::Collision& collision) {
    if (!exitsIdle_) Exit(collision.gameObject);
}

void EffectDealersController::LateUpdate() {
    enterReceivers.clear();
    exitReceivers.clear();
    // Nothing to forget until the next contact.
    SleepStep(engine::FrameStep::Late);
}
