#pragma once

#include "engine/Component.h"

// The game's front for the four switches its settings widgets use; also applies the saved sound
// and music switches to the audio engine once the services are ready.
class PersistentSettings : public engine::Component {
public:
    static constexpr const char* SELFIE_MODE = "selfieMode";
    static constexpr const char* SOUND_ENABLED = "soundEnabled";
    static constexpr const char* MUSIC_ENABLED = "musicEnabled";

    static bool SoundEnabled();
    static void SetSoundEnabled(bool value);
    static bool MusicEnabled();
    static void SetMusicEnabled(bool value);
    static bool CloudSave();
    static void SetCloudSave(bool value);
    static bool SelfieMode();
    static void SetSelfieMode(bool value);

protected:
    void Start() override;

private:
    engine::Routine ApplyWhenReady();
};
