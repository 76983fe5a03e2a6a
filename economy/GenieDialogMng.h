#pragma once

#include <cstdint>
#include <string>

#include "core/Singleton.h"

class DialogLabel;

// The genie's speech bubbles. Callers pass texts already localised.
// Not built yet: the bubbles and their queue; a text to show is only logged, and no bubble is
// ever open.
class GenieDialogMng : public Singleton<GenieDialogMng> {
public:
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

    void ShowDialog(const std::string& text, float delay);
    void SiwtchTextOrShowDialog(DialogTypes type, const std::string& text, float delay);
    void ResetToOriginalDialogText() {}
    void ClearDialog() {}
    DialogLabel* GetCurrentDialog() const { return nullptr; }
};
