#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Template;
}

// A screen of the screen stack, made from a screen template.
class ScreenCanvas : public engine::Component {
public:
    // Makes a screen from the template and makes it current; none for no template.
    static ScreenCanvas* AddScreen(const engine::Template* screenTemplate);
    // Takes the current screen off the stack.
    static void RemoveScreen();
    // Forgets every screen; destroys nothing.
    static void ResetAll();

    static inline engine::Ref<ScreenCanvas> currentScreen;
    static inline engine::Ref<ScreenCanvas> nextScreen;

    // The template this screen was made from.
    const engine::Template* sourceTemplate() const { return source_; }

private:
    const engine::Template* source_ = nullptr;
};
