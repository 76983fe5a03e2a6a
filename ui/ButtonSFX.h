/*
 * Declares a component that answers pointer down and up with a sound each, under ids that can be
 * set per button.
 */
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Pointer.h"

// The press and release sounds of a button.
class ButtonSFX : public engine::Component,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler {
public:
    static constexpr const char* DOWN_SFX_ID = "ui_button_press";
    static constexpr const char* UP_SFX_ID = "ui_button_release";
    // Left empty, it gets the default in Awake; emptied later, it stays empty.
    std::string downSfxOverride;
    std::string upSfxOverride;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

protected:
    void Awake() override;
};
