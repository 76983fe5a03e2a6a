#pragma once

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine
class Avatar;
class BuildTimeBar;
class Genie;
class RegularGenie;
class Vase;

// One step of a regular genie's visit; it decides itself when it is done by calling the genie's
// NextStage, and its exit hands on to the next stage.
class GenieStage {
public:
    virtual ~GenieStage() = default;

    Genie* genie() const { return genie_; }

    // The genie is destroyed while the stage runs: its handlers go.
    virtual void Abort() {}
    virtual void OnEnter() = 0;
    virtual void Update() {}
    virtual void OnExit() = 0;
    virtual void ExitUpdate() {}

    void Enter(Genie* genie);
    void Exit() { OnExit(); }
    void Done();

private:
    Genie* genie_ = nullptr;
};

// The reveal of a newly unlocked avatar on its gem cloud.
class GenieUnlockStage : public GenieStage {
public:
    static constexpr const char* AVATAR_FOUND_TIP = "AVATAR_FOUND";
    static constexpr float READY_BUTTON_DELAY = 1.3f;

    explicit GenieUnlockStage(RegularGenie* regularGenie) : regularGenie(regularGenie) {}
    RegularGenie* regularGenie;

    void Abort() override;
    void OnEnter() override;
    void OnExit() override;

private:
    void OnAvatarUnlocked(Avatar* avatar);
};

// The build time left over, turned into coins.
class GenieCoinsStage : public GenieStage {
public:
    static constexpr const char* TIME_REWARD = "TIME_REWARD";
    static constexpr float PRE_DRAIN_DELAY = 2.0f;
    static constexpr float DRAIN_DELAY = 3.0f;
    static constexpr float EXIT_DELAY = 0.5f;
    engine::Vector3 rewardLabelOffset{0, 120, 0};
    engine::Ref<BuildTimeBar> buildBar;
    engine::Ref<engine::GameObject> rewardLabel;

    void OnEnter() override;
    void OnExit() override;

private:
    engine::Routine Conversion();
    // The bar's own coins pivot while the label stands in for it.
    engine::Ref<engine::Transform> barPivot;
    // The label's exit once the bar has drained.
    void LeaveLabel();
};

// The height prize jar of a completed level.
class GeniePrizeStage : public GenieStage {
public:
    static constexpr const char* FOLLOW_ME = "FOLLOW_ME";
    static constexpr const char* PICK_TIP = "PICK_A_JAR";
    static constexpr const char* HEIGHT_PRIZE = "TAKE_THIS_GIFT";
    static inline bool readyToGoTutorial = false;
    static inline int32_t prizeVaseBaseCoins = 100;
    static inline int32_t prizeVaseIncrCoins = 100;
    static inline int32_t prizeVaseBaseGems = 1;
    static inline int32_t prizeVaseIncrGems = 1;
    engine::Vector2 vaseLayoutPos{-1.6f, 1};

    struct Prize {
        int32_t coins = 0;
        int32_t gems = 0;
    };
    // The prize of a level, its gems capped by the store's gift budget.
    static Prize PrizeFor(int32_t levelCounter, int32_t giftGemsBudget);

    void OnEnter() override;
    void OnExit() override;

private:
    void OnVaseOpened(Vase* vase);
};

// The main menu's wait for the first jar.
class GenieFirstVaseStage : public GenieStage {
public:
    void Abort() override { Unsubscribe(); }
    void OnEnter() override;
    void OnExit() override;

private:
    void OnVaseOpened(Vase* vase);
    void Unsubscribe();
};

// After a defeat: the wait for the game-over jar.
class GenieGameOverVaseStage : public GenieStage {
public:
    void Abort() override { Unsubscribe(); }
    void OnEnter() override;
    void OnExit() override;

private:
    void OnVaseOpened(Vase* vase);
    void Unsubscribe();
};

// The jar shelf: always the last stage, it lasts until the genie leaves.
class GenieVasesStage : public GenieStage {
public:
    static constexpr float READY_BUTTON_DELAY = 3.6f;
    engine::Vector2 vaseLayoutPos{-1, 0};
    engine::Vector2 vaseLayoutEndPos{-5, 0};
    engine::RoutineHandle delayedUpdateCloseButton;

    void Abort() override { Unsubscribe(); }
    void OnEnter() override;
    void OnExit() override;

private:
    void OnVaseOpened(Vase* vase);
    void Unsubscribe();
};
