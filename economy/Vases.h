#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "economy/Vase.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class AnimatorController;
class GameObject;
class LayoutGroup;
class Template;
class Transform;
} // namespace engine

class CoinsVase;
class GhostVase;
class HeightVase;
class RewardVase;
class StoreVase;
class Vase;
class WatchAdVase;

// The genie's shelf: at most three jars side by side. Jars appear at a source point off screen
// and glide one after another into their places; they leave towards a sink, vanish in a puff, or
// come to the front when opened.
class Vases : public engine::Component {
public:
    struct VaseSlot {
        engine::Ref<Vase> vase;
        // The jar's place in the layout.
        engine::Ref<engine::Transform> slot;
    };

    static constexpr int32_t maxVases = 3;
    static constexpr float initialDelay = 1.2f;
    static constexpr float delayBetweenVases = 0.4f;
    static constexpr float vaseExitTime = 1.0f;
    static constexpr float vaseToFrontTime = 1.0f;
    static constexpr float vaseDestroyDelay = 0.5f;

    engine::Ref<engine::LayoutGroup> vasesLayout;
    engine::Ref<engine::Transform> vasesSource;
    engine::Ref<engine::Transform> vasesSink;
    const engine::Template* puffEffect = nullptr;
    const engine::Template* coinsVaseTemplate = nullptr;
    const engine::Template* gemsVaseTemplate = nullptr;
    const engine::Template* ghostVaseTemplate = nullptr;
    const engine::Template* watchAdVaseTemplate = nullptr;
    const engine::Template* heightVaseTemplate = nullptr;
    const engine::Template* rewardVaseTemplate = nullptr;
    const engine::Template* tutorialVaseTemplate = nullptr;
    // One per reward-jar level, 0 to 3.
    std::array<std::shared_ptr<const engine::AnimatorController>, 4> rewardVaseAnimators;

    std::vector<VaseSlot> vaseSlots;
    // Scaled game time at which the next jar may start its glide.
    float nextVaseTime = 0;
    bool waitingForAd = false;

    // A new jar of kind T from the template, at the end of the layout or at a layout index;
    // none when the shelf is full or, unless repeats are allowed, already holds a T.
    template <class T>
    T* AddVase(const engine::Template* vaseTemplate, bool allowRepeated) {
        return dynamic_cast<T*>(AddVaseOfKind(vaseTemplate, -1, allowRepeated, &IsKind<T>));
    }
    template <class T>
    T* AddVase(const engine::Template* vaseTemplate, int32_t index, bool allowRepeated) {
        return dynamic_cast<T*>(AddVaseOfKind(vaseTemplate, index, allowRepeated, &IsKind<T>));
    }
    bool AddExistingVase(engine::GameObject* vaseObject);
    bool AddExistingVase(engine::GameObject* vaseObject, int32_t index);
    void RemoveVase(Vase* vase);
    void RemoveVasePuff(Vase* vase);
    void Clear();
    void BringVaseToFront(Vase* vase);
    void Close();
    void SetPricesActive(bool active);

    bool AreVasesVisible() const;
    bool AreAllVasesClosed() const;
    template <class T>
    T* GetVaseOfType() const {
        for (const VaseSlot& entry : vaseSlots)
            if (auto* vase = dynamic_cast<T*>(entry.vase.get())) return vase;
        return nullptr;
    }
    template <class T>
    T* FindExistingVase() const {
        return GetVaseOfType<T>();
    }
    // Whether a shelf jar is exactly of class T, the jar class of the template the caller is
    // about to add; a jar of a class derived from T does not count.
    template <class T>
    bool HasVaseOfSameType() const {
        return HasVaseOfKind(&IsKind<T>);
    }
    const VaseSlot* GetVaseSlot(const Vase* vase) const;
    // The last open coins jar, the one whose avatars the genie pays for.
    CoinsVase* LastOpenCoinsVase() const;
    void InterpolationEndedCallback(engine::GameObject* vaseObject);

    CoinsVase* AddCoinsVase(float level);
    CoinsVase* AddCoinsVase(int32_t index, float level);
    StoreVase* AddGemsVase();
    StoreVase* AddGemsVase(int32_t index);
    RewardVase* AddRewardVase(bool active, int32_t level);
    RewardVase* AddRewardVase(bool active, int32_t level, int32_t index);
    GhostVase* AddGhostVase(int32_t index);
    HeightVase* AddHeightVase(int32_t coins, int32_t gems);
    HeightVase* AddHeightVase(int32_t coins, int32_t gems, int32_t index);
    WatchAdVase* AddWatchAdVase(CoinsVase* coinsVase);
    WatchAdVase* AddWatchAdVase(CoinsVase* coinsVase, int32_t index);
    Vase* AddTutorialVase();
    Vase* AddTutorialVase(int32_t index);
    // A reward jar of that level apart from the shelf.
    engine::GameObject* GetRewardVase(int32_t level);
    void WaitForAdsAddWatchAdVase(CoinsVase* coinsVase);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using KindTest = bool (*)(const Vase*);
    // Exactly that class, not one derived from it.
    template <class T>
    static bool IsKind(const Vase* vase) {
        return vase != nullptr && typeid(*vase) == typeid(T);
    }

    bool HasVaseOfKind(KindTest isKind) const;
    Vase* AddVaseOfKind(const engine::Template* vaseTemplate, int32_t index, bool allowRepeated,
                        KindTest isKind);
    engine::Transform* MakeLayoutElement(int32_t index);
    // The delay before the next jar's glide, moving the stagger on.
    float NextGlideDelay();
    void GlideInto(Vase* vase, engine::Transform* slot, float delay);
    void RebuildLayout();
    // Takes the jar's entry off the shelf; its layout element goes after the delay.
    bool TakeOff(Vase* vase, float layoutDestroyDelay);
    void SendToSink(Vase* vase);
    void SetRewardLevel(RewardVase* vase, int32_t level) const;
    engine::Routine WaitForAd(engine::Ref<CoinsVase> coinsVase);
};
