#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine
class Genie;

// The genie's panel: the ready button that makes the genie leave, the back button that closes
// the gems jar's picker, and the main menu's welcome tips.
class GenieUIPanel : public engine::Component {
public:
    static constexpr const char* WELCOME_BACK = "WELCOME_BACK";
    static constexpr const char* GO_TO_FUSION = "GO_TO_FUSION";
    static constexpr float DESTROY_DELAY = 1.0f;
    static inline engine::Ref<GenieUIPanel> CurrentPanel;

    engine::Ref<engine::GameObject> readyButton;
    engine::Ref<engine::GameObject> backButton;
    // Where the ready button stands in the main menu, whose jar prices and hint lie where it
    // stands on the other visits; none: where it was made.
    engine::Ref<engine::RectTransform> menuReadyPlace;
    engine::Ref<Genie> genie;
    bool destroying = false;

    void ShowWelcomeTip();
    void CheckReadyButton();
    void SwitchButtons(bool storeActive);
    void Destroy();

protected:
    void Start() override;

private:
    void PlaceReadyButton();
    engine::Routine Tips();
    engine::Routine DestroyRoutine();
};
