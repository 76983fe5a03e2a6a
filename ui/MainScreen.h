#pragma once

#include <string>

#include "ui/ScreenCanvas.h"

// Stands for the main page in requests to the screen stack and is never shown itself: the
// stack makes the pause page during a run and the main menu between runs.
class MainScreen final : public ScreenCanvas {
public:
    struct Pages {
        const engine::Template* continueScreen = nullptr;
        const engine::Template* pauseScreen = nullptr;
    };

    Pages pages;

    // Registers a main-screen template standing for the two pages.
    static const engine::Template& Register(const std::string& name, Pages pages);
    // The pages of a main-screen template; none for any other template.
    static const Pages* PagesOf(const engine::Template* screenTemplate);
    // The pause page while the game state is one of play, the main menu otherwise.
    static const engine::Template* GetNextScreen(const Pages& pages);
    const engine::Template* GetNextScreen() const { return GetNextScreen(pages); }

protected:
    void OnEnter(engine::Vector2) override {}
    void OnShow(bool) override {}
    void OnFocus() override {}
    void OnUnfocus() override {}
    void OnHide(bool) override {}
    void OnExit(engine::Vector2) override {}
};
