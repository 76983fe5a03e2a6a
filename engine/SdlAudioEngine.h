#pragma once

#include <memory>

#include "engine/Audio.h"

namespace engine {

// The desktop's audio back end: the events a player should hear (taps, coins, gems, hits, jars,
// the themes) play short tones made on the spot through SDL's audio device; other events play
// nothing. The "sfx_volume" and "music_volume" parameters (0 to 100) set the two groups' volume.
class SdlAudioEngine final : public IAudioEngine {
public:
    // The back end on the default audio device; none, with one line in the log, when there is
    // no device.
    static std::unique_ptr<SdlAudioEngine> Open();
    ~SdlAudioEngine() override;

    AudioResult LoadBank(const std::string& name, BankCallback done) override;
    AudioPlayingId PostEvent(const std::string& eventName, GameObject* emitter) override;
    void SetState(const std::string&, const std::string&) override {}
    void SetSwitch(const std::string&, const std::string&, GameObject*) override {}
    void SetRTPCValue(const std::string& name, float value, GameObject* emitter) override;
    void StopAll() override;
    void Suspend(bool renderAnyway) override;
    void WakeupFromSuspend() override;

    struct Mixer;

private:
    explicit SdlAudioEngine(std::unique_ptr<Mixer> mixer);

    std::unique_ptr<Mixer> mixer_;
    AudioPlayingId lastPlayingId_ = 0;
};

} // namespace engine
