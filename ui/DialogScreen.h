#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "ui/BackKeyHold.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
} // namespace engine

class UIObjectTransition;
class UIObjectTransitionController;

// The modal dialog: a message, an OK and a cancel button with localised captions, an optional
// genie picture and background, and a callback told how the dialog was closed. Made by the
// widget factory, which takes the screen lock that the dialog gives back once it has closed.
// While it is up the device back key closes it.
class DialogScreen final : public engine::Component {
public:
    enum class ExitState { Ok = 0, Cancel = 1, Exit = 2 };
    using Callback = std::function<void(ExitState)>;

    std::vector<engine::Ref<UIObjectTransitionController>> transitionElements;
    float transitionDuration = 0.4f;
    engine::Ref<engine::Text> dialogText;
    engine::Ref<engine::GameObject> okButton;
    engine::Ref<engine::GameObject> cancelButton;
    engine::Ref<engine::GameObject> genie;
    engine::Ref<UIObjectTransition> background;
    engine::Ref<engine::Text> okButtonText;
    engine::Ref<engine::Text> cancelButtonText;
    bool transitionBackIfOk = true;
    Callback callback;
    engine::Ref<engine::CanvasGroup> cg;

    // `text` is shown as given; the button captions are localisation keys. Without an OK key
    // the OK button hides, without a callback the cancel button.
    void ShowDialog(const std::string& text, Callback newCallback, const std::string& okString,
                    const std::string& cancelString, bool showGenie, bool showBackground,
                    bool transitionBackOk);
    void HideDialog(ExitState state);
    void OkDialog() { HideDialog(ExitState::Ok); }
    void CancelDialog() { HideDialog(ExitState::Cancel); }
    void ExitDialog() { HideDialog(ExitState::Exit); }

protected:
    void OnDestroy() override { backKey_.Release(); }

private:
    engine::Routine Show(std::string text, Callback newCallback, std::string okString,
                         std::string cancelString, bool showGenie, bool showBackground);
    engine::Routine Hide(ExitState state);
    void SetInteractable(bool value);
    void Restart(engine::Routine routine);

    engine::RoutineHandle running_;
    BackKeyHold backKey_;
};
