/*
 * Connects the shared toggle to the music setting: key, read and write all go to
 * PersistentSettings.
 */
#include "ui/MusicButton.h"

#include "services/PersistentSettings.h"

const char* MusicButton::SettingKey() const { return PersistentSettings::MUSIC_ENABLED; }
bool MusicButton::ReadSetting() const { return PersistentSettings::MusicEnabled(); }
void MusicButton::WriteSetting(bool enabled) { PersistentSettings::SetMusicEnabled(enabled); }
