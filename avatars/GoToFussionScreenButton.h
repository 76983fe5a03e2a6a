#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"
#include "services/SharedRecord.h"

namespace engine {
class Animator;
class Button;
class Template;
} // namespace engine
class ScreenCanvas;

// The main menu's way into fusion. It opens fusion once enough avatars are available, plays the
// unlock on every arrival at the main screen until fusion is first entered, gives that entry its
// gift of copies, and keeps the saved fusion flags: whether the unlock has been shown and whether
// the free first fusion has been taken.
class GoToFussionScreenButton : public engine::Component, public engine::IPointerDownHandler {
public:
    static constexpr const char* FUSION_LOCKED = "FUSION_LOCKED";
    static constexpr const char* SAVE_KEY = "TOFUSIONBTN";
    static constexpr int SAVE_VERSION = 1;
    static constexpr const char* unlockIdleHash = "UnlockedIdle";
    static constexpr const char* unlockHash = "Unlock";
    static constexpr const char* unlockShownHash = "UnlockShown";
    static constexpr const char* availableHash = "Available";
    static constexpr const char* BUTTON_SFX = "sfx_ui_button";
    static constexpr const char* LOCKED_SFX = "sfx_ui_locked";
    static constexpr const char* UNLOCK_SFX = "sfx_ui_unlock";

    static inline int fusionAvatarsRequired = 1;
    static inline int fusionTutorialWhitesGift = 8;
    GAME_DESIGN_PARAMS(GoToFussionScreenButton, GD_STATIC(fusionAvatarsRequired, "FUSION", ""),
                       GD_STATIC(fusionTutorialWhitesGift, "FUSION", ""));

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        bool unlockedShown = false;
        bool freeFuseUsed = false;

        template <class V>
        void Visit(V& v) {
            v("unlockedShown", unlockedShown);
            v("freeFuseUsed", freeFuseUsed);
        }
    };

    bool pauseGame = false;
    const engine::Template* mainScreen = nullptr;
    engine::Ref<engine::Animator> btnAnimator;
    engine::Ref<engine::Button> button;
    // Set by the unlock flow: the next entry brings the gift of copies.
    bool giveBunnies = false;

    static bool fusionAvailable();
    static bool requiredFusionTutorial();
    static bool freeFuse();
    static void SetFreeFuse(bool value);
    static Memento& memento() { return record_.Get(); }
    static void ResetMemento() { record_.Reset(); }
    static void GiftBunnies();
    static void ApplyParams();

    void OnClick();
    void CheckLock();
    void OnEndEnterScreenCanvas(ScreenCanvas* screen);
    void OnPointerDown(engine::PointerEventData& data) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine FirstFrame();
    engine::Routine UnlockFlow();
    void ReleaseUnlockLock();
    engine::Routine LockedMessage();
    void GoToFusionScene();

    static inline MarrowgateUtils::SharedRecord<Memento> record_{SAVE_KEY, SAVE_VERSION};
    bool subscribed_ = false;
    bool unlocking_ = false;
};
