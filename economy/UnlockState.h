#pragma once

#include <string>

#include "core/GameState.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine
class Avatar;
class UnlockAvatarCloud;
class UnlockReferences;
class UnlockUIPanel;

// A gem unlock in the middle of a run, entered when the gem bird is shot down: the player taps
// the gem cloud until the gem breaks, the crew dances, the new avatar is shown, a genie says how
// many copies came with it and the player drags copies onto the tower. The panel's button goes
// back to the defend phase; copies left over fly into an inventory jar and go to stock.
class UnlockState : public GameState {
public:
    static constexpr const char* DANCE_WISE_STATE = "dance";
    static constexpr const char* STOPDANCE_WISE_STATE = "gem";
    static constexpr const char* DANCE_WISE_EVENT = "music_dance_start";
    static constexpr const char* STOPDANCE_WISE_EVENT = "music_dance_stop";
    static constexpr const char* READY = "READY";
    static constexpr const char* STORE = "STORE";
    static constexpr const char* MULTIPLE_AVATAR_UNLOCK_FORMAT = "MULTIPLE_UNLOCK";
    static constexpr const char* UNLOCK_FORMAT = "UNLOCK_UNLOCK";
    static constexpr const char* GENIE_EXIT_TRIGGER = "Exit";
    // Seconds of each camera move.
    static constexpr float CAMERA_TIME = 2;
    // Scaled seconds between the entry and the first tap the gem takes.
    static constexpr float ENTRY_WAIT = 1;
    // Real seconds from the genie's line to the button, for an avatar played before.
    static constexpr float CONTINUE_DELAY = 2.5f;
    // Scaled seconds the exit gives the inventory jar before waiting for it.
    static constexpr float EXIT_WAIT = 1.5f;
    // The dance stops once the zoom to the broken gem is this near.
    static constexpr float ZOOM_TOLERANCE = 0.1f;
    // World units the unlock's cloud slots step aside while the clouds are cleared.
    static constexpr float SLOTS_SHIFT = 12;

    engine::Ref<UnlockUIPanel> uiPanel;
    engine::Ref<engine::GameObject> genie;
    engine::Ref<UnlockAvatarCloud> unlockCloud;
    bool genieGone = false;
    // The zoom to the broken gem is under way.
    bool unlockZoom = false;
    std::string ready;
    std::string store;
    // The drag hint was shown.
    bool handShown = false;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override;
    void AdvanceState() override {}
    bool IsPlaying() const override { return true; }
    bool HandlesGameOver() const override { return true; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "UnlockState"; }

    // The gem cloud's calls: the tap that breaks the gem, and the stats closed (or the wait of a
    // repeat unlock over).
    void UnlockZoom();
    void OnCloseStats();
    // The panel's button: back to the defend phase. Only the first press counts.
    void Exit();

    UnlockUIPanel* GetUI() const { return uiPanel.get(); }
    UnlockAvatarCloud* GetUnlockCloud() const { return unlockCloud.get(); }
    // Whether the stage has its panel to flash.
    bool HasPanel() const { return uiPanel != nullptr; }

    void StartDance();
    void StopDance();
    // Shows the panel's post-unlock part after `seconds` of real time, unless the panel is gone.
    static engine::Routine ShowContinueButtonWithDelay(engine::Ref<UnlockUIPanel> panel,
                                                       float seconds);
    // At the end of the frame the button says "store" while the gem cloud still holds copies.
    engine::Routine UpdateButton();

private:
    static UnlockReferences* References();
    void MoveCamera(engine::Transform* reference, float zoom) const;
    void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
    void OnAvatarUnlocked(Avatar* avatar);
    void OnGameOver();
    // Sends the genie off and pops the unlock screen; false when the stage is already leaving.
    bool Leave();
    // Points the genie's speech bubble at the unlock genie, which is no stage genie.
    void AimBubble() const;

    bool dancing_ = false;
    bool exiting_ = false;
    bool subscribed_ = false;
};
