/*
 * Reads and writes the player's switches through the settings service, and turns the sound and
 * music ones into audio engine volumes. A setter stores the value and applies the volume at once;
 * at start a coroutine applies the stored values.
 */
#include "services/PersistentSettings.h"

#include "engine/Audio.h"
#include "services/IGameSettings.h"
#include "services/Services.h"

using MarrowgateUtils::IGameSettings;
using MarrowgateUtils::Services;

namespace {

IGameSettings* Settings() { return Services::GetInstance().GetGameSettings(); }

bool Get(const char* key, bool dflt) {
    IGameSettings* s = Settings();
    return s != nullptr ? s->GetBool(key, dflt) : dflt;
}

void Set(const char* key, bool value) {
    // Without a settings service the write is dropped, though the sound and music setters still
    // change the volume.
    if (IGameSettings* s = Settings()) s->SetBool(key, value);
}

float Volume(bool on) { return on ? 100.0f : 0.0f; }

} // namespace

bool PersistentSettings::SoundEnabled() { return Get(SOUND_ENABLED, true); }
void PersistentSettings::SetSoundEnabled(bool value) {
    Set(SOUND_ENABLED, value);
    engine::Audio::SetRTPCValue("sfx_volume", Volume(value));
}
bool PersistentSettings::MusicEnabled() { return Get(MUSIC_ENABLED, true); }
void PersistentSettings::SetMusicEnabled(bool value) {
    Set(MUSIC_ENABLED, value);
    engine::Audio::SetRTPCValue("music_volume", Volume(value));
}
bool PersistentSettings::CloudSave() { return Get("_CLOUDSAVE", false); }
void PersistentSettings::SetCloudSave(bool value) { Set("_CLOUDSAVE", value); }
bool PersistentSettings::SelfieMode() { return Get(SELFIE_MODE, false); }
void PersistentSettings::SetSelfieMode(bool value) { Set(SELFIE_MODE, value); }

void PersistentSettings::Start() { StartRoutine(ApplyWhenReady()); }

engine::Routine PersistentSettings::ApplyWhenReady() {
    // Reading earlier could find no settings service, and the default of true would then play
    // music the player had switched off.
    co_await Services::WaitForInit();
    engine::Audio::SetRTPCValue("music_volume", Volume(MusicEnabled()));
    engine::Audio::SetRTPCValue("sfx_volume", Volume(SoundEnabled()));
}
