#pragma once

#include <array>
#include <cstdint>

#include "core/GameState.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

class GameOverScreen;
class Genie;
class RewardVase;

// After a run high enough for a prize: a reward jar of a drawn level appears beside the game-over
// genie while the height counter drains; the award button keeps it (main menu) or, with a jar
// already pending, leads to the choice between the two.
class RewardAppearState : public GameState {
public:
    static constexpr const char* HAVE_YOUR_PRIZE = "HAVE_YOUR_PRIZE";
    static constexpr const char* CONTINUE_VASE_SKU = "boost.open_vase_continue";
    static constexpr int32_t REWARD_VASE_INDEX = 1;
    static constexpr std::array<const char*, 4> REWARD_APPEAR_SFXS{
        "stinger_rewardjar_new_common", "stinger_rewardjar_new_rare", "stinger_rewardjar_new_epic",
        "stinger_rewardjar_new_legendary"};

    static inline float discountDuration = 2;
    static inline int32_t minPartialHeight = 20;
    static inline float RewardCommonChance = 0.7f;
    static inline float RewardRareChance = 0.25f;
    static inline float RewardEpicChance = 0.1f;
    static inline float RewardLegendaryChance = 0.07f;
    GAME_DESIGN_PARAMS(RewardAppearState, GD_STATIC(discountDuration, "JARS", "REWARD"),
                       GD_STATIC(minPartialHeight, "JARS", "REWARD"),
                       GD_STATIC(RewardCommonChance, "JARS", "REWARD"),
                       GD_STATIC(RewardRareChance, "JARS", "REWARD"),
                       GD_STATIC(RewardEpicChance, "JARS", "REWARD"),
                       GD_STATIC(RewardLegendaryChance, "JARS", "REWARD"));

    int32_t rewardLevel = 0;
    float discountTimer = 0;
    float height = 0;
    engine::Ref<GameOverScreen> gameOverUiPanel;
    engine::Ref<Genie> genie;
    engine::Ref<engine::GameObject> vaseObject;
    engine::Ref<RewardVase> vase;
    bool stopCountdown = false;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override;
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "RewardAppearState"; }

    // A level drawn by the four weights; a draw at the very top gives the last level.
    static int32_t GetRewardLevel();
    // The level a draw r in [0, sum of the weights] falls on.
    static int32_t LevelOfDraw(float r);
    void GoToContinueState();
    void GoToRewardVaseChooseState();
};
