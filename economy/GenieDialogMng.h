#pragma once

#include <deque>
#include <string>

#include "core/Singleton.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Template;
}
class DialogLabel;

// The genie's speech bubbles: queued with a delay each, opened one at a time, each new one
// closing the one before. Callers pass texts already localised.
class GenieDialogMng : public Singleton<GenieDialogMng> {
public:
    static constexpr float CLOSE_DIALOG_TIME = 0.5f;

    struct DialogInfo {
        std::string text;
        float delay = 0;
        // Game time when it was queued.
        float time = 0;
        const engine::Template* dialogPrefab = nullptr;
    };
    // Callers say which bubble they mean; nothing else reads it.
    enum class DialogTypes : int32_t {
        Standard = 0,
        WelcomeBack = 1,
        PickAJar = 2,
        UnlockAvatar = 3,
        JarCheckOut = 4,
        Thanks = 5,
        OpenJar = 6,
        DragThem = 7,
        TapToBuild = 8,
        GameOver = 9,
        Lenght = 10,
    };

    const engine::Template* dialogPrefab = nullptr;
    std::deque<DialogInfo> dialogQueu;
    std::string originalDialogText;
    engine::Ref<DialogLabel> currentDialog;
    engine::RoutineHandle openDialogCoroutine;

    void ShowDialog(const std::string& text, float delay);
    void ShowDialogText(const std::string& text, float delay) { ShowDialog(text, delay); }
    void SwitchDialogText(const std::string& text);
    void ResetToOriginalDialogText();
    void SiwtchTextOrShowDialog(DialogTypes type, const std::string& text, float delay);
    DialogLabel* GetCurrentDialog() const { return currentDialog.get(); }
    // Forgets every pending bubble, stops an opening under way and closes the open one.
    void ClearDialog();
    void SpeakGenie();

protected:
    void Awake() override { Singleton::Awake(); }
    void Update() override;
    void OnDestroy() override { Singleton::OnDestroy(); }

private:
    engine::Routine OpenDialog(DialogInfo info);
    engine::Routine CloseDialog();
};
