#pragma once

#include <string>

#include "core/GameState.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class ChooseRewardScreen;
class Genie;
class RewardVase;
class ScreenCanvas;
class Vase;

// A reward jar earned while another is still pending: the player opens the old jar now (the new
// one then becomes the pending jar) or throws the new one away.
class RewardVaseChooseState : public GameState {
public:
    static constexpr const char* FIRST_DIALOG_TEXT = "FIRST_DIALOG_TEXT";
    static constexpr const char* SECOND_DIALOG_TEXT = "SECOND_DIALOG_TEXT";
    static constexpr const char* CONTINUE_VASE_SKU = "boost.open_vase_continue";
    static constexpr const char* YES = "YES";
    static constexpr const char* NO = "NO";
    static constexpr float exitDelay = 1.2f;

    std::string firstDialog;
    std::string secondDialog;
    engine::Ref<engine::GameObject> oldVaseGO;
    engine::Ref<RewardVase> oldVase;
    // The jar just earned; set by the reward's appearance right after it asks for this state.
    engine::Ref<RewardVase> newVase;
    engine::Ref<Genie> genie;
    engine::Ref<ChooseRewardScreen> screen;
    engine::Ref<ScreenCanvas> canvas;
    engine::Vector3 startPositionOffset{-5, 0, 0};

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "RewardVaseChooseState"; }

    void FirstDialogYes();
    void FirstDialogNo();
    void SecondDialogYes();
    void SecondDialogNo();
    engine::Routine SecondDialogExit();
    void onVaseOpened(Vase* vase);
    void FinishOpenOldVase();

private:
    void ShowQuestion(const std::string& text, void (RewardVaseChooseState::*yes)(),
                      void (RewardVaseChooseState::*no)());
    void HideQuestion();
    void LeaveOverlay() const;

    bool listening_ = false;
};
