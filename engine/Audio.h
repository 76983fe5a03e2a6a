#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

using AudioPlayingId = uint32_t; // 0: the event did not start
using AudioBankId = uint32_t;

enum class AudioResult { Success, Fail, FileNotFound };

const char* ToString(AudioResult result);

// How a bank load ended.
struct BankLoad {
    std::string name;
    AudioBankId bankId = 0;
    AudioResult result = AudioResult::Success;
    bool ok() const { return result == AudioResult::Success; }
};
using BankCallback = std::function<void(const BankLoad&)>;

// A sound engine driven by named events: banks, events posted on objects, state groups,
// per-object switches and real-time parameters (global or per object). Main thread only.
class IAudioEngine {
public:
    virtual ~IAudioEngine() = default;
    // Answers at once whether the request was taken. `done` must be called exactly once in
    // either case, at once or later, with how the load ended.
    virtual AudioResult LoadBank(const std::string& name, BankCallback done) = 0;
    // `emitter` may be none (a global event); it is only borrowed for the call.
    virtual AudioPlayingId PostEvent(const std::string& eventName, GameObject* emitter) = 0;
    virtual void SetState(const std::string& group, const std::string& state) = 0;
    virtual void SetSwitch(const std::string& group, const std::string& value,
                           GameObject* emitter) = 0;
    virtual void SetRTPCValue(const std::string& name, float value, GameObject* emitter) = 0;
    virtual void StopAll() = 0;
    // `renderAnyway` keeps the engine processing (silently) while suspended.
    virtual void Suspend(bool renderAnyway) = 0;
    virtual void WakeupFromSuspend() = 0;
};

// The default back end: takes every request, loads every bank and plays nothing.
class SilentAudioEngine final : public IAudioEngine {
public:
    AudioResult LoadBank(const std::string& name, BankCallback done) override;
    AudioPlayingId PostEvent(const std::string& eventName, GameObject* emitter) override;
    void SetState(const std::string&, const std::string&) override {}
    void SetSwitch(const std::string&, const std::string&, GameObject*) override {}
    void SetRTPCValue(const std::string&, float, GameObject*) override {}
    void StopAll() override {}
    void Suspend(bool) override {}
    void WakeupFromSuspend() override {}

private:
    AudioPlayingId lastPlayingId_ = 0;
};

// One call made to the recording back end. The emitter is kept by id and name, since it may be
// gone by the time a test looks.
struct AudioCall {
    enum class Kind {
        LoadBank,
        PostEvent,
        SetState,
        SetSwitch,
        SetRTPCValue,
        StopAll,
        Suspend,
        WakeupFromSuspend
    };
    Kind kind = Kind::PostEvent;
    std::string name;  // bank, event, state group, switch group or parameter
    std::string value; // state or switch value
    float number = 0;  // parameter value; 1 for a render-anyway suspension
    int32_t emitterId = 0;
    std::string emitterName;
    AudioPlayingId playingId = 0;

    // "PostEvent sfx_tap @jar", "SetState pause on", "SetRTPCValue difficulty 3"...
    std::string ToString() const;
};

// The test back end: records every call in order and answers questions about them. Banks load
// unless told otherwise.
class RecordingAudioEngine final : public IAudioEngine {
public:
    // Makes a recorder the current engine's back end and returns it (owned by the engine).
    static RecordingAudioEngine& Install();

    AudioResult LoadBank(const std::string& name, BankCallback done) override;
    AudioPlayingId PostEvent(const std::string& eventName, GameObject* emitter) override;
    void SetState(const std::string& group, const std::string& state) override;
    void SetSwitch(const std::string& group, const std::string& value,
                   GameObject* emitter) override;
    void SetRTPCValue(const std::string& name, float value, GameObject* emitter) override;
    void StopAll() override;
    void Suspend(bool renderAnyway) override;
    void WakeupFromSuspend() override;

    // The request for `bank` is refused: LoadBank answers `result` (its callback still fires).
    void RefuseBank(const std::string& bank, AudioResult result = AudioResult::Fail);
    // The request for `bank` is taken but the load ends with `result`.
    void FailBankLoad(const std::string& bank, AudioResult result = AudioResult::FileNotFound);

    const std::vector<AudioCall>& calls() const { return calls_; }
    // Every call as AudioCall::ToString, in order.
    std::vector<std::string> lines() const;
    // Names of the events posted, in order; or only those posted on `emitter`.
    std::vector<std::string> events() const;
    std::vector<std::string> eventsOn(const GameObject* emitter) const;
    // The last state set in `group`, none when it was never set.
    std::optional<std::string> state(const std::string& group) const;
    // The last switch value of `group` on `emitter`.
    std::optional<std::string> switchValue(const std::string& group,
                                           const GameObject* emitter) const;
    // The last value of the parameter, global (no emitter) or on `emitter`.
    std::optional<float> rtpc(const std::string& name, const GameObject* emitter = nullptr) const;
    bool suspended() const { return suspended_; }
    void Clear() { calls_.clear(); }

private:
    AudioCall& Record(AudioCall::Kind kind, const std::string& name, GameObject* emitter);
    template <class Match>
    const AudioCall* Last(Match match) const;

    std::vector<AudioCall> calls_;
    std::map<std::string, std::pair<bool, AudioResult>> bankOutcomes_; // refused?, result
    AudioPlayingId lastPlayingId_ = 0;
    bool suspended_ = false;
};

// What game code calls: routed to the current engine's audio back end (silent unless one is
// installed). A bank callback is delivered at the start of the next frame (its input phase),
// never inside LoadBank, whatever the back end does; callbacks still pending when the engine
// ends are dropped.
class Audio {
public:
    // The back end's immediate answer; `done` fires in any case, also when this is not Success.
    static AudioResult LoadBank(const std::string& name, BankCallback done);
    static AudioPlayingId PostEvent(const std::string& eventName, GameObject* emitter);
    static void SetState(const std::string& group, const std::string& state);
    static void SetSwitch(const std::string& group, const std::string& value, GameObject* emitter);
    static void SetRTPCValue(const std::string& name, float value, GameObject* emitter = nullptr);
    static void StopAll();
    static void Suspend(bool renderAnyway = false);
    static void WakeupFromSuspend();

    // The engine's own listener (separate from the event engine): paused during ads.
    static void SetListenerPaused(bool paused);
    static bool listenerPaused();

    // Replaces the back end; none restores the silent one.
    static void SetBackend(std::unique_ptr<IAudioEngine> backend);
    static IAudioEngine& backend();
};

} // namespace engine
