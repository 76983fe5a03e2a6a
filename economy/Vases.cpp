/*
 * Keeps up to maxVases jars in vaseSlots, each paired with an empty layout element that the layout
 * group positions. A new jar is created at the source and entered in the list, and after a
 * staggered delay its SmoothFollow is pointed at its element, so the place exists before the jar
 * sets off. On leaving, the entry is dropped and the follow target cleared, so that another
 * movement can take over. The typed Add calls share AddVaseOfKind and return null when no jar was
 * added.
 */
#include "economy/Vases.h"

#include "core/GameManager.h"
#include "core/GameOverReferences.h"
#include "core/Pool.h"
#include "core/SmoothFollow.h"
#include "core/Utils.h"
#include "economy/CoinsVase.h"
#include "economy/GenieReferences.h"
#include "economy/GenieState.h"
#include "economy/GhostVase.h"
#include "economy/HeightVase.h"
#include "economy/RewardVase.h"
#include "economy/RewardVaseChooseState.h"
#include "economy/StoreVase.h"
#include "economy/VaseOpenedReferences.h"
#include "economy/VaseOpenedState.h"
#include "economy/WatchAdVase.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "monetisation/AdsManager.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"

namespace {

constexpr const char* LAYOUT_ELEMENT = "VaseLayoutElement";

// A null target releases the jar from its element; that is done before MoveTo, so that following
// and interpolation don't compete for the position. A jar without SmoothFollow is left alone.
void SetFollowTarget(Vase* vase, engine::Transform* target) {
    if (auto* follow = vase->GetComponent<SmoothFollow>()) follow->SetTarget(target);
}

void MoveTo(Vase* vase, engine::Vector3 to, float time,
            InterpolationFunctions::InterpolationFunction easing,
            Interpolation::EndedCallback callback = {}) {
    auto* move = InterpolationController::CreateInterpolation<PositionInterpolation>();
    move->Init(vase->transform(), to, std::move(easing), time, 0, true, std::move(callback));
}

} // namespace

// No glide starts before initialDelay is over: a shelf that wakes at 5.0 lets its first jar go at
// 6.2.
void Vases::Awake() { nextVaseTime = engine::Time::time() + initialDelay; }

void Vases::OnDestroy() {
    // Jar and element are separate objects, so each is destroyed on its own, and either may be
    // null by now.
    for (VaseSlot& entry : vaseSlots) {
        if (entry.vase != nullptr) engine::Destroy(entry.vase->gameObject());
        if (entry.slot != nullptr) engine::Destroy(entry.slot->gameObject());
    }
    vaseSlots.clear();
}

// Entries with a null jar are passed to the test too, so a KindTest has to accept null, as IsKind
// does.
bool Vases::HasVaseOfKind(KindTest isKind) const {
    for (const VaseSlot& entry : vaseSlots)
        if (isKind(entry.vase.get())) return true;
    return false;
}

// The refusals come before anything is created, so they leave no trace. The index only orders the
// element within the layout; the entry itself goes to the end of vaseSlots.
Vase* Vases::AddVaseOfKind(const engine::Template* vaseTemplate, int32_t index, bool allowRepeated,
                           KindTest isKind) {
    if (vaseTemplate == nullptr || static_cast<int32_t>(vaseSlots.size()) >= maxVases)
        return nullptr;
    if (!allowRepeated && HasVaseOfKind(isKind)) return nullptr;
    engine::Transform* slot = MakeLayoutElement(index);
    const engine::Vector3 source =
        vasesSource != nullptr ? vasesSource->position() : transform()->position();
    engine::GameObject* go = vaseTemplate->Instantiate(source, engine::Quaternion::identity());
    auto* vase = go != nullptr ? go->GetComponent<Vase>() : nullptr;
    // When the template yields no Vase, both the instance and the element made for it are
    // destroyed, so no empty gap stays in the layout.
    if (vase == nullptr) {
        if (go != nullptr) engine::Destroy(go);
        engine::Destroy(slot->gameObject());
        return nullptr;
    }
    vaseSlots.push_back({vase, slot});
    RebuildLayout();
    GlideInto(vase, slot, NextGlideDelay());
    return vase;
}

engine::Transform* Vases::MakeLayoutElement(int32_t index) {
    engine::GameObject* element = engine::GameObject::Create(LAYOUT_ELEMENT);
    engine::Transform* parent = vasesLayout != nullptr ? vasesLayout->transform() : transform();
    element->transform()->SetParent(parent, false);
    // A negative index leaves the element where SetParent put it; callers pass -1 for the end of
    // the shelf.
    if (index >= 0) element->transform()->SetSiblingIndex(index);
    return element->transform();
}

// Three calls at time 10.0 with nextVaseTime at 9.0 return 0, 0.4 and 0.8, and leave nextVaseTime
// at 11.2.
float Vases::NextGlideDelay() {
    const float now = engine::Time::time();
    const float delay = std::max(nextVaseTime - now, 0.0f);
    // Without this, time spent idle would count as credit, and several jars added after a long
    // pause would all get a delay of 0 and glide together.
    if (now > nextVaseTime) nextVaseTime = now;
    nextVaseTime += delayBetweenVases;
    return delay;
}

void Vases::GlideInto(Vase* vase, engine::Transform* slot, float delay) {
    // The routine runs after the delay, when the jar or its element may have been destroyed, so it
    // holds refs and checks both again.
    StartRoutine(Utils::DelayedExecute(
        [jar = engine::Ref<Vase>(vase), place = engine::Ref<engine::Transform>(slot)] {
            if (jar != nullptr && place != nullptr) SetFollowTarget(jar.get(), place.get());
        },
        delay));
}

void Vases::RebuildLayout() {
    if (vasesLayout != nullptr) vasesLayout->Rebuild();
}

// Takes in a jar made elsewhere, which glides from wherever it stands instead of from the source.
// Repeated kinds are not refused here. On false nothing has been created or changed.
bool Vases::AddExistingVase(engine::GameObject* vaseObject) {
    auto* vase = vaseObject != nullptr ? vaseObject->GetComponent<Vase>() : nullptr;
    if (vase == nullptr || static_cast<int32_t>(vaseSlots.size()) >= maxVases) return false;
    engine::Transform* slot = MakeLayoutElement(-1);
    vaseSlots.push_back({vase, slot});
    RebuildLayout();
    GlideInto(vase, slot, NextGlideDelay());
    return true;
}

bool Vases::AddExistingVase(engine::GameObject* vaseObject, int32_t index) {
    auto* vase = vaseObject != nullptr ? vaseObject->GetComponent<Vase>() : nullptr;
    // An index equal to the size appends, and a negative one is refused, unlike in AddVaseOfKind.
    // With two jars on the shelf, 0, 1 and 2 are accepted and 3 is not.
    if (vase == nullptr || static_cast<int32_t>(vaseSlots.size()) >= maxVases || index < 0 ||
        index > static_cast<int32_t>(vaseSlots.size()))
        return false;
    engine::Transform* slot = MakeLayoutElement(index);
    // The entry gets the same index in the list as its element got in the layout.
    vaseSlots.insert(vaseSlots.begin() + index, VaseSlot{vase, slot});
    RebuildLayout();
    GlideInto(vase, slot, NextGlideDelay());
    return true;
}

// The entry goes at once, so the shelf has room for another jar immediately, while the element
// keeps the gap open for layoutDestroyDelay. For a jar that is not on the shelf this returns false
// and leaves its follow target as it is.
bool Vases::TakeOff(Vase* vase, float layoutDestroyDelay) {
    for (auto it = vaseSlots.begin(); it != vaseSlots.end(); ++it) {
        if (it->vase.get() != vase) continue;
        if (it->slot != nullptr) engine::Destroy(it->slot->gameObject(), layoutDestroyDelay);
        // Erasing invalidates the iterator, so the method has to return without looping on.
        vaseSlots.erase(it);
        SetFollowTarget(vase, nullptr);
        return true;
    }
    return false;
}

void Vases::SendToSink(Vase* vase) {
    const engine::Vector3 sink =
        vasesSink != nullptr ? vasesSink->position() : transform()->position();
    MoveTo(vase, sink, vaseExitTime, InterpolationFunctions::EaseInExpo);
    // The lifetime left equals the length of the move, so the jar lasts until it reaches the sink.
    engine::Destroy(vase->gameObject(), vaseExitTime);
}

void Vases::RemoveVase(Vase* vase) {
    if (vase == nullptr) return;
    // The result is ignored on purpose of reach: a jar that was not on the shelf is sent to the
    // sink as well.
    TakeOff(vase, vaseDestroyDelay);
    SendToSink(vase);
}

void Vases::RemoveVasePuff(Vase* vase) {
    if (vase == nullptr) return;
    if (puffEffect != nullptr)
        Pool::Instantiate(*puffEffect, vase->transform()->position(),
                          engine::Quaternion::identity());
    // A shelf jar goes at once, under the puff; a jar from elsewhere stays for vaseExitTime.
    if (TakeOff(vase, vaseDestroyDelay))
        engine::Destroy(vase->gameObject());
    else
        engine::Destroy(vase->gameObject(), vaseExitTime);
}

// Every pass shortens the list, which is what ends the loop: RemoveVase erases the entry of a live
// jar, and an entry whose jar is null is erased here, because RemoveVase returns early on null.
void Vases::Clear() {
    while (!vaseSlots.empty()) {
        engine::Ref<Vase> first = vaseSlots.front().vase;
        if (first == nullptr) {
            if (vaseSlots.front().slot != nullptr)
                engine::Destroy(vaseSlots.front().slot->gameObject());
            vaseSlots.erase(vaseSlots.begin());
            continue;
        }
        RemoveVase(first.get());
    }
}

// Takes the jar off the shelf and moves it to a front slot. The slot from genieReferences is the
// default. In one of the three states tested below, a jar that was on the shelf uses the slot of
// vaseOpenedReferences, and any other jar that of gameOverReferences; if that reference object is
// missing, the default stands. When no slot is found, the jar still loses its entry but is not
// moved.
void Vases::BringVaseToFront(Vase* vase) {
    if (vase == nullptr) return;
    GameManager* manager = GameManager::Instance();
    GameState* state = manager != nullptr ? manager->gameState.get() : nullptr;
    const bool opened = dynamic_cast<VaseOpenedState*>(state) || dynamic_cast<GenieState*>(state) ||
                        dynamic_cast<RewardVaseChooseState*>(state);
    engine::Transform* front = nullptr;
    if (manager != nullptr && manager->genieReferences != nullptr)
        front = manager->genieReferences->fronVaseSlot.get();
    // Released before its element is destroyed and before MoveTo starts.
    SetFollowTarget(vase, nullptr);
    bool onShelf = false;
    for (auto it = vaseSlots.begin(); it != vaseSlots.end(); ++it) {
        if (it->vase.get() != vase) continue;
        // No delay here, unlike in RemoveVase, so the gap in the layout is not held open.
        if (it->slot != nullptr) engine::Destroy(it->slot->gameObject());
        vaseSlots.erase(it);
        onShelf = true;
        break;
    }
    // Depends on onShelf, so it has to follow the search above.
    if (opened && manager != nullptr) {
        if (onShelf && manager->vaseOpenedReferences != nullptr)
            front = manager->vaseOpenedReferences->fronVaseSlot.get();
        else if (!onShelf && manager->gameOverReferences != nullptr)
            front = manager->gameOverReferences->frontVaseSlot.get();
    }
    if (front != nullptr)
        MoveTo(vase, front->position(), vaseToFrontTime, InterpolationFunctions::EaseInOutExpo);
}

void Vases::Close() {
    // Closing may take a jar off the shelf: walk a copy.
    const std::vector<VaseSlot> entries = vaseSlots;
    for (const VaseSlot& entry : entries)
        if (entry.vase != nullptr) entry.vase->Close();
}

void Vases::SetPricesActive(bool active) {
    for (const VaseSlot& entry : vaseSlots)
        if (entry.vase != nullptr) entry.vase->ShowVaseTag(active);
}

bool Vases::AreVasesVisible() const {
    for (const VaseSlot& entry : vaseSlots)
        if (entry.vase != nullptr && entry.vase->CloudsVisibles()) return true;
    return false;
}

// An empty shelf counts as all closed, and entries with a null jar are skipped.
bool Vases::AreAllVasesClosed() const {
    for (const VaseSlot& entry : vaseSlots)
        if (entry.vase != nullptr && entry.vase->IsOpen()) return false;
    return true;
}

// The pointer leads into vaseSlots, so it holds only until a jar is next added or removed.
const Vases::VaseSlot* Vases::GetVaseSlot(const Vase* vase) const {
    for (const VaseSlot& entry : vaseSlots)
        if (entry.vase.get() == vase) return &entry;
    return nullptr;
}

// Last means last in vaseSlots, not the most recently opened.
CoinsVase* Vases::LastOpenCoinsVase() const {
    CoinsVase* last = nullptr;
    for (const VaseSlot& entry : vaseSlots)
        if (auto* coins = dynamic_cast<CoinsVase*>(entry.vase.get()); coins && coins->IsOpen())
            last = coins;
    return last;
}

// Hands a jar back to its layout element after an interpolation. A jar that has left the shelf
// matches no entry and is left alone.
void Vases::InterpolationEndedCallback(engine::GameObject* vaseObject) {
    for (const VaseSlot& entry : vaseSlots)
        if (entry.vase != nullptr && entry.vase->gameObject() == vaseObject)
            SetFollowTarget(entry.vase.get(), entry.slot.get());
}

// --- typed factories ---

CoinsVase* Vases::AddCoinsVase(float level) { return AddCoinsVase(-1, level); }

CoinsVase* Vases::AddCoinsVase(int32_t index, float level) {
    auto* vase = AddVase<CoinsVase>(coinsVaseTemplate, index, false);
    if (vase == nullptr) return nullptr;
    // Reached only when a jar was really added, so a refused call leaves the store's price factor
    // unchanged.
    if (MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore())
        store->ResetProductPriceFactor(CoinsVase::GAMEOVER_SKU, level);
    return vase;
}

StoreVase* Vases::AddGemsVase() { return AddGemsVase(-1); }
StoreVase* Vases::AddGemsVase(int32_t index) {
    return AddVase<StoreVase>(gemsVaseTemplate, index, false);
}

RewardVase* Vases::AddRewardVase(bool active, int32_t level) {
    return AddRewardVase(active, level, -1);
}

RewardVase* Vases::AddRewardVase(bool active, int32_t level, int32_t index) {
    // The ghost jar makes way first. Its entry is freed at once, so even a shelf that was full has
    // room for the reward jar.
    if (GhostVase* ghost = GetVaseOfType<GhostVase>()) RemoveVase(ghost);
    auto* vase = AddVase<RewardVase>(rewardVaseTemplate, index, false);
    if (vase == nullptr) return nullptr;
    SetRewardLevel(vase, level);
    if (vase->vaseObj != nullptr) vase->vaseObj->SetActive(active);
    return vase;
}

void Vases::SetRewardLevel(RewardVase* vase, int32_t level) const {
    vase->jarLevel = level;
    // jarLevel keeps the given value even outside 0 to 3; only the change of animator is skipped,
    // so the template's own controller stays.
    if (level < 0 || level >= static_cast<int32_t>(rewardVaseAnimators.size())) return;
    if (vase->animator != nullptr && rewardVaseAnimators[static_cast<size_t>(level)] != nullptr)
        vase->animator->SetRuntimeAnimatorController(
            rewardVaseAnimators[static_cast<size_t>(level)]);
}

GhostVase* Vases::AddGhostVase(int32_t index) {
    // The other half of the rule in AddRewardVase: no ghost jar is added beside a reward jar.
    // GetVaseOfType also finds classes derived from RewardVase, unlike the exact test in AddVase.
    if (GetVaseOfType<RewardVase>() != nullptr) return nullptr;
    return AddVase<GhostVase>(ghostVaseTemplate, index < 0 ? -1 : index, false);
}

HeightVase* Vases::AddHeightVase(int32_t coins, int32_t gems) {
    return AddHeightVase(coins, gems, -1);
}

HeightVase* Vases::AddHeightVase(int32_t coins, int32_t gems, int32_t index) {
    auto* vase = AddVase<HeightVase>(heightVaseTemplate, index, false);
    if (vase == nullptr) return nullptr;
    vase->coinsReward = coins;
    vase->gemsReward = gems;
    return vase;
}

WatchAdVase* Vases::AddWatchAdVase(CoinsVase* coinsVase) {
    if (!WatchAdVase::CanShowAd(coinsVase)) return nullptr;
    auto* vase = AddVase<WatchAdVase>(watchAdVaseTemplate, false);
    // Setup can only follow creation. Until it has run, the jar knows neither a coins jar nor a
    // shelf, and its Update does nothing.
    if (vase != nullptr) vase->Setup(coinsVase);
    return vase;
}

WatchAdVase* Vases::AddWatchAdVase(CoinsVase* coinsVase, int32_t index) {
    if (!WatchAdVase::CanShowAd(coinsVase)) return nullptr;
    // Repeats are allowed here, so a new ad jar can be added while an earlier one is still on the
    // shelf; the overload without an index refuses that.
    auto* vase = AddVase<WatchAdVase>(watchAdVaseTemplate, index, true);
    if (vase != nullptr) vase->Setup(coinsVase);
    return vase;
}

Vase* Vases::AddTutorialVase() { return AddTutorialVase(-1); }
Vase* Vases::AddTutorialVase(int32_t index) {
    // Checked as a CoinsVase, so a shelf that already holds a coins jar refuses the tutorial jar.
    return AddVase<CoinsVase>(tutorialVaseTemplate, index, false);
}

engine::GameObject* Vases::GetRewardVase(int32_t level) {
    if (rewardVaseTemplate == nullptr) return nullptr;
    engine::GameObject* go = rewardVaseTemplate->Instantiate();
    if (auto* vase = go != nullptr ? go->GetComponent<RewardVase>() : nullptr)
        SetRewardLevel(vase, level);
    // The instance is returned even if it has no RewardVase; only the level is then not set. It
    // gets no entry in vaseSlots, so Clear and OnDestroy don't remove it.
    return go;
}

void Vases::WaitForAdsAddWatchAdVase(CoinsVase* coinsVase) {
    // One wait at a time: while it lasts, further requests are dropped, even for a different coins
    // jar.
    if (waitingForAd) return;
    StartRoutine(WaitForAd(coinsVase));
}

engine::Routine Vases::WaitForAd(engine::Ref<CoinsVase> coinsVase) {
    waitingForAd = true;
    for (;;) {
        const AdsManager* ads = AdsManager::Current();
        // Looked up again each frame, so an ads manager that appears later is found too.
        if (ads != nullptr && ads->HasRewardedAdLoaded()) break;
        co_await engine::NextFrame{};
    }
    // The coins jar may have been opened or destroyed during the wait; AddWatchAdVase tests it
    // again and accepts null. Index 1 is the second place in the layout.
    AddWatchAdVase(coinsVase.get(), 1);
    waitingForAd = false;
}
