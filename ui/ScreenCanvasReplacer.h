#pragma once

#include "ui/ScreenCanvas.h"

// A screen whose notifications do nothing: it never reports the end of an entry or an exit.
class ScreenCanvasReplacer final : public ScreenCanvas {
protected:
    void OnEnter(engine::Vector2) override {}
    void OnShow(bool) override {}
    void OnFocus() override {}
    void OnUnfocus() override {}
    void OnHide(bool) override {}
    void OnExit(engine::Vector2) override {}
};
