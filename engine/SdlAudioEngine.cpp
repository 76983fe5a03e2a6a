/*
 * Plays the game's sounds as synthesised sine tones. PostEvent turns the notes of a listed event
 * into voices, and Mix, called on SDL's audio thread, adds them into a mono float buffer and drops
 * those that have ended. Both threads use the voices and the volumes, so the game changes them
 * only with the device locked. Open returns null when there is no device, and its caller has to
 * cope with that.
 */
#include "engine/SdlAudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/Debug.h"

namespace engine {

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.2831853f;

// One tone: a pitch glide with a quick attack and a fall to silence.
struct Note {
    float from = 440;
    float to = 440;
    float seconds = 0.05f;
    float gain = 0.25f;
    float delay = 0; // after the event was posted
};

// The values index Mixer::volume and match the 0 and 1 picked in SetRTPCValue, so the order
// matters.
enum class Group { Sfx, Music };

struct Sound {
    // Only a view: the names have to outlive the table, as the string literals below do.
    std::string_view event;
    Group group;
    std::vector<Note> notes;
};

// The sounds of our own making. Events not listed are silent: only what a player should hear.
const std::vector<Sound>& Sounds() {
    static const std::vector<Sound> sounds{
        {"ui_button_press", Group::Sfx, {{900, 800, 0.03f, 0.18f}}},
        {"ui_button_release", Group::Sfx, {{700, 650, 0.03f, 0.12f}}},
        {"sfx_misc_coin_build",
         Group::Sfx,
         {{1320, 1320, 0.05f, 0.2f}, {1760, 1760, 0.08f, 0.2f, 0.05f}}},
        {"sfx_misc_gem_build", Group::Sfx, {{1760, 2640, 0.12f, 0.2f}}},
        {"sfx_misc_coin_bird", Group::Sfx, {{1200, 1600, 0.07f, 0.2f}}},
        {"ui_coin_sum", Group::Sfx, {{1500, 1500, 0.03f, 0.12f}}},
        {"sfx_misc_hit", Group::Sfx, {{300, 120, 0.08f, 0.3f}}},
        {"sfx_misc_miss", Group::Sfx, {{200, 160, 0.06f, 0.15f}}},
        {"sfx_misc_build", Group::Sfx, {{180, 140, 0.05f, 0.2f}}},
        {"sfx_char_emote", Group::Sfx, {{520, 780, 0.1f, 0.2f}}},
        {"sfx_char_swap", Group::Sfx, {{440, 660, 0.08f, 0.2f}}},
        {"sfx_genie_crackopen", Group::Sfx, {{330, 990, 0.25f, 0.25f}}},
        {"sfx_misc_gem_break", Group::Sfx, {{2000, 500, 0.3f, 0.25f}}},
        // The scene-change curtain sweeping over the screen and away.
        {"ui_curtain", Group::Sfx, {{220, 440, 0.3f, 0.12f}}},
        // The title theme: a rising phrase that settles.
        {"music_title",
         Group::Music,
         {{523, 523, 0.18f, 0.15f, 0},
          {659, 659, 0.18f, 0.15f, 0.2f},
          {784, 784, 0.18f, 0.15f, 0.4f},
          {1047, 1047, 0.4f, 0.15f, 0.6f},
          {784, 784, 0.5f, 0.12f, 1.05f}}},
        {"music_gameplay_start",
         Group::Music,
         {{392, 392, 0.15f, 0.12f, 0}, {523, 523, 0.3f, 0.12f, 0.16f}}},
    };
    return sounds;
}

struct Voice {
    Note note;
    Group group;
    long start = 0; // in samples from now at posting, counted down
    long length = 0;
    long played = 0;
    float phase = 0;
};

} // namespace

// Mixes the playing tones on SDL's audio thread; every change from the game locks the device.
struct SdlAudioEngine::Mixer {
    SDL_AudioDeviceID device = 0;
    std::vector<Voice> voices;
    float volume[2] = {1, 1};

    static void Callback(void* self, Uint8* stream, int bytes) {
        // SDL gives the length in bytes; with one channel of floats, 2048 bytes are 512 samples.
        static_cast<Mixer*>(self)->Mix(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(sizeof(float)));
    }

    void Mix(float* out, int samples) {
        // The voices are added on top of each other, so the buffer has to start from silence.
        std::fill(out, out + samples, 0.0f);
        for (Voice& v : voices) {
            const float gain = v.note.gain * volume[static_cast<int>(v.group)];
            for (int i = 0; i < samples; ++i) {
                // The countdown carries over from one buffer to the next, so a delay can be longer
                // than a buffer and still end on the exact sample.
                if (v.start > 0) {
                    --v.start;
                    continue;
                }
                if (v.played >= v.length) break;
                const float u = static_cast<float>(v.played) / static_cast<float>(v.length);
                // The pitch moves in a straight line over the note: a glide from 300 to 120 is at
                // 210 halfway through.
                const float freq = v.note.from + (v.note.to - v.note.from) * u;
                // The phase is summed step by step rather than worked out from the time, so the
                // wave stays continuous while the pitch changes.
                v.phase += kTwoPi * freq / kRate;
                // Keeps the phase small, where a float is still precise. One subtraction is enough
                // while the pitch is below the sample rate.
                if (v.phase > kTwoPi) v.phase -= kTwoPi;
                // A 5 ms attack, then a linear fall: no clicks at either end.
                const float attack =
                    std::min(1.0f, static_cast<float>(v.played) / (kRate * 0.005f));
                out[i] += std::sin(v.phase) * gain * attack * (1 - u);
                ++v.played;
            }
        }
        // Done after the loop, so no voice moves while the others are being mixed. One still
        // counting down its delay is kept.
        std::erase_if(voices, [](const Voice& v) { return v.start <= 0 && v.played >= v.length; });
        // Overlapping voices can add up to more than full scale.
        for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
};

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::Log(std::string("No audio device, the game runs silent: ") + SDL_GetError());
        return nullptr;
    }
    auto mixer = std::make_unique<Mixer>();
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Mixer::Callback;
    // The callback gets this raw pointer. Moving the unique_ptr into the engine below leaves the
    // mixer itself at the same address.
    want.userdata = mixer.get();
    // The last 0 allows no change of format: SDL converts for the hardware if need be, so Mix can
    // count on mono floats at kRate.
    mixer->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (mixer->device == 0) {
        Debug::Log(std::string("No audio device, the game runs silent: ") + SDL_GetError());
        // Undoes the successful init above, since no engine will exist to do it in its destructor.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused; the callback starts running from here.
    SDL_PauseAudioDevice(mixer->device, 0);
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine(std::move(mixer)));
}

SdlAudioEngine::SdlAudioEngine(std::unique_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}

SdlAudioEngine::~SdlAudioEngine() {
    // SDL may already be down when the window went first.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) return;
    // Closed before the mixer is freed, which happens after this body: once the device is closed,
    // the callback no longer runs.
    SDL_CloseAudioDevice(mixer_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Calls `done` before returning, so the caller must be ready for it during the call itself.
AudioResult SdlAudioEngine::LoadBank(const std::string& name, BankCallback done) {
    // The tones need no banks.
    if (done) done({name, 0, AudioResult::Success});
    return AudioResult::Success;
}

AudioPlayingId SdlAudioEngine::PostEvent(const std::string& eventName, GameObject*) {
    // An event without a sound gets a new id too.
    ++lastPlayingId_;
    for (const Sound& sound : Sounds()) {
        if (sound.event != eventName) continue;
        // One lock for all the notes, so that they enter the same buffer and keep their delays
        // relative to each other.
        SDL_LockAudioDevice(mixer_->device);
        for (const Note& note : sound.notes) {
            Voice v;
            v.note = note;
            v.group = sound.group;
            // A delay of 0.05 s comes to 2205 samples: four buffers of 512 and 157 samples of the
            // fifth.
            v.start = static_cast<long>(note.delay * kRate);
            v.length = std::max(1L, static_cast<long>(note.seconds * kRate));
            mixer_->voices.push_back(v);
        }
        SDL_UnlockAudioDevice(mixer_->device);
        break;
    }
    return lastPlayingId_;
}

void SdlAudioEngine::SetRTPCValue(const std::string& name, float value, GameObject*) {
    const int group = name == "sfx_volume" ? 0 : name == "music_volume" ? 1 : -1;
    if (group < 0) return;
    SDL_LockAudioDevice(mixer_->device);
    // Takes 0 to 100, so 50 becomes a factor of 0.5. Mix reads it anew for each buffer, so tones
    // already playing change as well.
    mixer_->volume[group] = std::clamp(value / 100.0f, 0.0f, 1.0f);
    SDL_UnlockAudioDevice(mixer_->device);
}

void SdlAudioEngine::StopAll() {
    SDL_LockAudioDevice(mixer_->device);
    // Also drops the notes still waiting for their delay.
    mixer_->voices.clear();
    SDL_UnlockAudioDevice(mixer_->device);
}

// Pausing stops the callback, so the voices keep their places and go on from there after
// WakeupFromSuspend. Events posted meanwhile are queued and heard then.
void SdlAudioEngine::Suspend(bool) { SDL_PauseAudioDevice(mixer_->device, 1); }

void SdlAudioEngine::WakeupFromSuspend() { SDL_PauseAudioDevice(mixer_->device, 0); }

} // namespace engine
