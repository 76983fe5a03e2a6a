#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class GameObject;
class Renderer;
class Template;
class Transform;
} // namespace engine

class Avatar;
class GenieDialogMng;
class GenieStage;
class GenieUIPanel;
class Vase;
class Vases;

// The helper between phases: it carries the jar shelf, talks in bubbles, shows the panel with
// the ready button and runs its stages; the ready button makes it leave and hand the game on.
class Genie : public engine::Component {
public:
    static constexpr const char* GENIE_HELLO = "genie_hello";
    static constexpr const char* GENIE_BLA = "genie_bla";
    static constexpr const char* SPEAK_TRIGGER = "Speak";
    static constexpr float CAMERA_MOVEMENT_TIME = 2.0f;
    static constexpr float CAMERA_ZOOM_TIME = 2.0f;

    // The one live genie; none between visits.
    static inline engine::Ref<Genie> currentGenie;

    engine::Ref<engine::Transform> dialogFollowTarget;
    const engine::Template* cloudSlotsPrefab = nullptr;
    engine::Ref<engine::Animator> speakAnimator;
    engine::Ref<GenieDialogMng> genieDialog;
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<GenieUIPanel> uiPanel;
    engine::Ref<Vases> vases;
    // Set once the genie has begun to leave or is being destroyed.
    bool exit = false;
    std::vector<std::unique_ptr<GenieStage>> stages;
    int32_t currentStage = -1;
    bool switchingStages = false;
    // Its active renderers, captured when it leaves; it goes once none is on screen.
    std::vector<engine::Ref<engine::Renderer>> renderers;
    engine::Event<> OnExit;

    Genie();
    ~Genie() override;

    virtual bool IsVisible() const;
    // The state that placed the genie calls it; nothing to do in any kind.
    virtual void Enter() {}
    virtual void Exit();
    virtual void CheckoutAndExit();
    virtual void OnVaseOpened(Vase* /*vase*/) {}
    virtual void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
    // Shows the ready button when the crew is ready, unless forced hidden.
    virtual void UpdateCloseButton(bool forceFalse);
    virtual bool IsConfigurationValid() const;
    virtual void Speak();
    virtual void ResetPriceIncrementFactors();

    void ClearDialog();
    // Exits the running stage, which then enters the next one.
    void NextStage();
    void DoneExitStage();
    // A smooth camera move and zoom of the visit's timing.
    void MoveCameraTo(engine::Transform* anchor, float zoom) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The current game state, or none.
    static class GameState* CurrentState();
    void RemoveHandlers();

private:
    void HandleVaseOpened(Vase* vase) { OnVaseOpened(vase); }
    void HandleAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut) {
        OnAvatarSwapped(avatarIn, avatarOut);
    }

    bool subscribed_ = false;
};
