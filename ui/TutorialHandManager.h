#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
class GameObject;
} // namespace engine
class Avatar;
class GameState;
class TutorialHandManager;

// One pointing hand of the tutorial: armed by the game when its moment comes, hidden when the
// player has done the thing.
class TutorialHandMoment {
public:
    virtual ~TutorialHandMoment() = default;

    // Its name in traces.
    std::string name;
    TutorialHandManager* tutorialHandManager = nullptr;

    virtual void Init(TutorialHandManager* manager) { tutorialHandManager = manager; }
    virtual void OnDestroy() {}
    virtual void Update() {}

protected:
    // Shows or hides the hand's root, tracing a change.
    void SetShown(engine::GameObject* root, bool shown) const;
};

// A hand that appears once it has been armed for `waitTime` seconds of real time.
class THSimpleTuto : public TutorialHandMoment {
public:
    engine::Ref<engine::GameObject> root;
    float waitTime = 0;
    float timer = 0;
    bool counting = false;

    void Init(TutorialHandManager* manager) override;
    void Update() override;
    virtual void Enable();
    virtual void Disable();
    virtual void Activate();
};

// The hand on the gallery's avatar: once the player has opened an avatar's stats it never comes
// again.
class THTapAvatarStats : public THSimpleTuto {
public:
    void Enable() override;
    void Activate() override { THSimpleTuto::Activate(); }
};

// The hand over the fusion place: it goes at the first avatar swap.
class THDragToFuse : public TutorialHandMoment {
public:
    engine::Ref<engine::GameObject> root;
    float waitTime = 0;
    float timer = 0;
    bool counting = false;

    void Init(TutorialHandManager* manager) override;
    void OnDestroy() override;
    void Update() override;
    void Enable();
    void Disable();

private:
    void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
    bool subscribed_ = false;
};

// The hand that asks for taps to build: shown for as long as the game is in its build phase.
class THTapToBuild : public TutorialHandMoment {
public:
    engine::Ref<engine::GameObject> root;

    void Init(TutorialHandManager* manager) override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState* prevState, GameState* currState);
    bool subscribed_ = false;
};

// Owns the tutorial's pointing hands, the counter that hides them all at once, and their record.
class TutorialHandManager : public Singleton<TutorialHandManager> {
public:
    static constexpr int SAVE_VERSION = 0;
    static constexpr const char* SAVE_KEY = "TUTODATA";
    static constexpr size_t HINT_COUNT = 11;

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        // The player has opened an avatar's stats from the gallery.
        bool shownStatsHand = false;

        template <class V>
        void Visit(V& v) {
            v("shownStatsHand", shownStatsHand);
        }
    };

    TutorialHandManager();

    THSimpleTuto shootToVase;
    THSimpleTuto tapToOpenIntroJar;
    THSimpleTuto dragToTower;
    THTapToBuild tapToBuild;
    THSimpleTuto tapToGetReward;
    THSimpleTuto tapRewardJar;
    THSimpleTuto tapTapCristal;
    THSimpleTuto dragNewAvatar;
    THTapAvatarStats tapAvatarStats;
    THDragToFuse dragToFuse;
    THSimpleTuto tapFussionBtn;
    // The eleven above, in that order.
    std::array<TutorialHandMoment*, HINT_COUNT> tutoHands{};
    engine::Ref<engine::CanvasGroup> canvasGroup;
    std::shared_ptr<Memento> memento = std::make_shared<Memento>();
    int hideCounter = 0;

    void EnableShootToVase() { shootToVase.Enable(); }
    void DisableShootToVase() { shootToVase.Disable(); }
    void EnableOpenVase() { tapToOpenIntroJar.Enable(); }
    void DisableOpenVase() { tapToOpenIntroJar.Disable(); }
    void EnableDragToTower() { dragToTower.Enable(); }
    void DisableDragToTower() { dragToTower.Disable(); }
    void EnableTapToGetReward() { tapToGetReward.Enable(); }
    void DisableTapToGetReward() { tapToGetReward.Disable(); }
    void EnableTapHeightRewardJar() { tapRewardJar.Enable(); }
    void DisableTapHeightRewardJar() { tapRewardJar.Disable(); }
    void EnableTapCristal() { tapTapCristal.Enable(); }
    void DisableTapCristal() { tapTapCristal.Disable(); }
    void EnableDragNewAvatar() { dragNewAvatar.Enable(); }
    void DisableDragNewAvatar() { dragNewAvatar.Disable(); }
    void EnableTapAvatarStats() { tapAvatarStats.Enable(); }
    void DisableTapAvatarStats() { tapAvatarStats.Disable(); }
    void EnterAvatarStatsScreen();
    void EnableDragToFuse() { dragToFuse.Enable(); }
    void DisableDragToFuse() { dragToFuse.Disable(); }
    void EnableTapToFussion() { tapFussionBtn.Enable(); }
    void DisableTapToFussion() { tapFussionBtn.Disable(); }

    // One hide request opened or closed; the hands show only while none is open.
    void HideTutorialHand();
    void ShowTutorialHand();

    bool Initialized() const { return initialized_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine StartUp();
    void LoadRecord();
    void ApplyAlpha();
    void OnGamePaused() { HideTutorialHand(); }
    void OnGameUnpaused() { ShowTutorialHand(); }
    void OnOpenStoreScreen(bool /*forStoreButton*/) { HideTutorialHand(); }
    void OnCloseStoreScreen() { ShowTutorialHand(); }

    bool initialized_ = false;
};
