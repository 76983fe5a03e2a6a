/*
 * Routes static audio calls to a replaceable back end held by a module of the current engine, and
 * delays bank-load callbacks to a later frame. A load passes through the back end, which reports
 * the outcome into the module's queue; a hook in the input phase then empties that queue. Other
 * calls go straight through. Two back ends live here: one that plays nothing, and one that logs
 * calls so that queries can search the log, newest first where they want the last value.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

namespace {

// Sound engines name banks by a hash of their name; FNV-1a keeps ids stable between runs.
AudioBankId BankIdFromName(const std::string& name) {
    // The byte is mixed in before the multiplication, as FNV-1a requires; swapping the two would
    // change the ids. Overflow wraps modulo 2^32 by design, and unsigned char keeps bytes above
    // 127 from being sign-extended.
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// The per-engine audio state: the back end, the finished loads not yet delivered, and the listener
// flag.
struct AudioModule final : EngineModule {
    struct Pending {
        int64_t frame; // the frame the load ended in; delivered on a later one
        BankCallback done;
        BankLoad load;
    };

    AudioModule() {
        hook = Engine::Get().AddHook(FramePhase::Input, [this] { DeliverBankCallbacks(); });
    }
    // The hook captures `this`, so it must be gone before the module is.
    ~AudioModule() override { Engine::Get().RemoveHook(hook); }

    // Delivers loads that ended in an earlier frame: one that ended in frame 10 waits if this runs
    // in frame 10 and goes out in frame 11.
    void DeliverBankCallbacks() {
        const int64_t now = Time::frameCount();
        // Callbacks may load more banks; those wait for the next frame.
        std::vector<Pending> due;
        // The stable form keeps callbacks in the order their loads ended.
        auto firstLater = std::stable_partition(pending.begin(), pending.end(),
                                                [now](const Pending& p) { return p.frame < now; });
        std::move(pending.begin(), firstLater, std::back_inserter(due));
        // Due entries leave the queue before any callback runs. A callback that loads another bank
        // may grow `pending`, which would invalidate an iteration over it; `due` is local and
        // stays put.
        pending.erase(pending.begin(), firstLater);
        for (Pending& p : due)
            if (p.done) p.done(p.load);
    }

    // Never null: SetBackend puts a silent engine in place of none, so backend() can dereference
    // it unchecked.
    std::unique_ptr<IAudioEngine> backend = std::make_unique<SilentAudioEngine>();
    std::vector<Pending> pending;
    bool listenerPaused = false;
    Engine::HookId hook = 0;
};

AudioModule& Module() { return Engine::Get().GetModule<AudioModule>(); }

} // namespace

const char* ToString(AudioResult result) {
    switch (result) {
    case AudioResult::Success:
        return "Success";
    case AudioResult::Fail:
        return "Fail";
    case AudioResult::FileNotFound:
        return "FileNotFound";
    }
    // Reached only by a value outside the enumeration.
    return "Fail";
}

// --- Silent back end ---

AudioResult SilentAudioEngine::LoadBank(const std::string& name, BankCallback done) {
    // Answers inside the call, so `done` must not be empty. Audio::LoadBank passes its own
    // wrapper, and an empty callback from game code is skipped at delivery.
    done(BankLoad{name, BankIdFromName(name), AudioResult::Success});
    return AudioResult::Success;
}

AudioPlayingId SilentAudioEngine::PostEvent(const std::string&, GameObject*) {
    // Incremented before use, so the first id is 1 and 0 keeps its meaning of an event that did
    // not start.
    return ++lastPlayingId_;
}

// --- Recording back end ---

std::string AudioCall::ToString() const {
    std::string line;
    switch (kind) {
    case Kind::LoadBank:
        line = "LoadBank " + name;
        break;
    case Kind::PostEvent:
        line = "PostEvent " + name;
        break;
    case Kind::SetState:
        line = "SetState " + name + " " + value;
        break;
    case Kind::SetSwitch:
        line = "SetSwitch " + name + " " + value;
        break;
    case Kind::SetRTPCValue:
        line = Format("SetRTPCValue {0} {1}", name, number);
        break;
    case Kind::StopAll:
        line = "StopAll";
        break;
    case Kind::Suspend:
        line = number != 0 ? "Suspend renderAnyway" : "Suspend";
        break;
    case Kind::WakeupFromSuspend:
        line = "WakeupFromSuspend";
        break;
    }
    // The id decides, not the name, so a call without an emitter gets no suffix: "SetSwitch
    // surface wood @hero" against "SetSwitch surface wood".
    if (emitterId != 0) line += " @" + emitterName;
    return line;
}

RecordingAudioEngine& RecordingAudioEngine::Install() {
    auto recorder = std::make_unique<RecordingAudioEngine>();
    // Taken before the move; ownership changes hands but the object stays where it is. The
    // reference ends when another back end is installed or the engine goes.
    RecordingAudioEngine& ref = *recorder;
    Audio::SetBackend(std::move(recorder));
    return ref;
}

// Appends a call and returns it for the caller to fill in the fields of its kind. The reference
// lasts only until the next Record, which may reallocate calls_. Without an emitter the id stays
// 0, which the queries take as global.
AudioCall& RecordingAudioEngine::Record(AudioCall::Kind kind, const std::string& name,
                                        GameObject* emitter) {
    AudioCall& call = calls_.emplace_back();
    call.kind = kind;
    call.name = name;
    if (emitter != nullptr) {
        call.emitterId = emitter->GetInstanceID();
        call.emitterName = emitter->name();
    }
    return call;
}

AudioResult RecordingAudioEngine::LoadBank(const std::string& name, BankCallback done) {
    Record(AudioCall::Kind::LoadBank, name, nullptr);
    // An unlisted bank succeeds both ways. After FailBankLoad the request returns Success and only
    // the callback carries the failure; after RefuseBank both carry it.
    auto it = bankOutcomes_.find(name);
    const bool refused = it != bankOutcomes_.end() && it->second.first;
    const AudioResult result = it != bankOutcomes_.end() ? it->second.second : AudioResult::Success;
    done(BankLoad{name, BankIdFromName(name), result});
    return refused ? result : AudioResult::Success;
}

AudioPlayingId RecordingAudioEngine::PostEvent(const std::string& eventName, GameObject* emitter) {
    AudioCall& call = Record(AudioCall::Kind::PostEvent, eventName, emitter);
    call.playingId = ++lastPlayingId_;
    return call.playingId;
}

void RecordingAudioEngine::SetState(const std::string& group, const std::string& state) {
    Record(AudioCall::Kind::SetState, group, nullptr).value = state;
}

void RecordingAudioEngine::SetSwitch(const std::string& group, const std::string& value,
                                     GameObject* emitter) {
    Record(AudioCall::Kind::SetSwitch, group, emitter).value = value;
}

void RecordingAudioEngine::SetRTPCValue(const std::string& name, float value, GameObject* emitter) {
    Record(AudioCall::Kind::SetRTPCValue, name, emitter).number = value;
}

void RecordingAudioEngine::StopAll() { Record(AudioCall::Kind::StopAll, {}, nullptr); }

void RecordingAudioEngine::Suspend(bool renderAnyway) {
    // The flag travels in `number`, where AudioCall::ToString looks for it.
    Record(AudioCall::Kind::Suspend, {}, nullptr).number = renderAnyway ? 1.0f : 0.0f;
    suspended_ = true;
}

void RecordingAudioEngine::WakeupFromSuspend() {
    Record(AudioCall::Kind::WakeupFromSuspend, {}, nullptr);
    suspended_ = false;
}

void RecordingAudioEngine::RefuseBank(const std::string& bank, AudioResult result) {
    // Shares one map slot with FailBankLoad, so for a given bank the later of the two calls wins.
    bankOutcomes_[bank] = {true, result};
}

void RecordingAudioEngine::FailBankLoad(const std::string& bank, AudioResult result) {
    bankOutcomes_[bank] = {false, result};
}

std::vector<std::string> RecordingAudioEngine::lines() const {
    std::vector<std::string> out;
    for (const AudioCall& c : calls_) out.push_back(c.ToString());
    return out;
}

std::vector<std::string> RecordingAudioEngine::events() const {
    std::vector<std::string> out;
    for (const AudioCall& c : calls_)
        if (c.kind == AudioCall::Kind::PostEvent) out.push_back(c.name);
    return out;
}

std::vector<std::string> RecordingAudioEngine::eventsOn(const GameObject* emitter) const {
    // No emitter maps to id 0, so passing null selects the events posted without one, not all
    // events.
    const int32_t id = emitter != nullptr ? emitter->GetInstanceID() : 0;
    std::vector<std::string> out;
    for (const AudioCall& c : calls_)
        if (c.kind == AudioCall::Kind::PostEvent && c.emitterId == id) out.push_back(c.name);
    return out;
}

template <class Match>
const AudioCall* RecordingAudioEngine::Last(Match match) const {
    // Searches from the newest call back, so the first match is the latest setting. The pointer
    // leads into calls_ and is null without a match; callers copy the value out at once.
    auto it = std::find_if(calls_.rbegin(), calls_.rend(), match);
    return it == calls_.rend() ? nullptr : &*it;
}

std::optional<std::string> RecordingAudioEngine::state(const std::string& group) const {
    // The answer comes from the log alone, so after Clear a group counts as never set.
    const AudioCall* c = Last([&](const AudioCall& call) {
        return call.kind == AudioCall::Kind::SetState && call.name == group;
    });
    return c != nullptr ? std::optional(c->value) : std::nullopt;
}

std::optional<std::string> RecordingAudioEngine::switchValue(const std::string& group,
                                                             const GameObject* emitter) const {
    const int32_t id = emitter != nullptr ? emitter->GetInstanceID() : 0;
    // Emitters must match exactly: a switch set globally is no answer for an object, nor the
    // reverse.
    const AudioCall* c = Last([&](const AudioCall& call) {
        return call.kind == AudioCall::Kind::SetSwitch && call.name == group &&
               call.emitterId == id;
    });
    return c != nullptr ? std::optional(c->value) : std::nullopt;
}

std::optional<float> RecordingAudioEngine::rtpc(const std::string& name,
                                                const GameObject* emitter) const {
    const int32_t id = emitter != nullptr ? emitter->GetInstanceID() : 0;
    // A global value is not used as a fallback for an object that has none of its own.
    const AudioCall* c = Last([&](const AudioCall& call) {
        return call.kind == AudioCall::Kind::SetRTPCValue && call.name == name &&
               call.emitterId == id;
    });
    return c != nullptr ? std::optional(c->number) : std::nullopt;
}

// --- Facade ---

AudioResult Audio::LoadBank(const std::string& name, BankCallback done) {
    AudioModule& module = Module();
    // However the back end answers, the caller hears of the end on a later frame. The module
    // outlives its back end, so a back end that answers later still finds it.
    return module.backend->LoadBank(name, [&module, done = std::move(done)](const BankLoad& load) {
        // The frame is read when the back end reports, not when the load was requested, so a load
        // that takes several frames still waits for the frame after it ended.
        module.pending.push_back({Time::frameCount(), done, load});
    });
}

AudioPlayingId Audio::PostEvent(const std::string& eventName, GameObject* emitter) {
    return backend().PostEvent(eventName, emitter);
}

void Audio::SetState(const std::string& group, const std::string& state) {
    backend().SetState(group, state);
}

void Audio::SetSwitch(const std::string& group, const std::string& value, GameObject* emitter) {
    backend().SetSwitch(group, value, emitter);
}

void Audio::SetRTPCValue(const std::string& name, float value, GameObject* emitter) {
    backend().SetRTPCValue(name, value, emitter);
}

void Audio::StopAll() { backend().StopAll(); }
void Audio::Suspend(bool renderAnyway) { backend().Suspend(renderAnyway); }
void Audio::WakeupFromSuspend() { backend().WakeupFromSuspend(); }
// Only stores a flag; the back end is not told.
void Audio::SetListenerPaused(bool paused) { Module().listenerPaused = paused; }
bool Audio::listenerPaused() { return Module().listenerPaused; }

void Audio::SetBackend(std::unique_ptr<IAudioEngine> backend) {
    // The old back end is destroyed here, so references from backend() or Install() to it go
    // stale. Loads it already reported sit in the module and are still delivered.
    Module().backend = backend ? std::move(backend) : std::make_unique<SilentAudioEngine>();
}

IAudioEngine& Audio::backend() { return *Module().backend; }

} // namespace engine
