/*
 * Fills in the hooks of AudioSettingToggle for the music setting.
 */
#pragma once

#include "ui/SoundButton.h"

// The settings toggle of the music.
class MusicButton : public AudioSettingToggle {
public:
    static constexpr const char* MUSIC = "MUSIC_BTN";
    bool musicEnabled = true;

protected:
    const char* LabelKey() const override { return MUSIC; }
    const char* SettingKey() const override;
    bool ReadSetting() const override;
    void WriteSetting(bool enabled) override;
    // Returns a reference, so the base class can change musicEnabled through it.
    bool& Enabled() override { return musicEnabled; }
};
