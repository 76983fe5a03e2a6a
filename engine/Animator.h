#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class AnimatorController;
enum class AnimatorParameterType;

// What an animation event hands to OnAnimationEvent: the method name the editor gave and its
// argument (one of the three, by the method's signature).
struct AnimationEvent {
    std::string functionName;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
};

struct AnimatorStateInfo {
    // The controller's own text: valid while the animator keeps that controller.
    std::string_view name;
    int nameHash = 0;
    // Whole loops plus the fraction of the current one: it keeps growing past 1, for one-shot
    // states as well (they hold their last pose).
    float normalizedTime = 0;
    float length = 0; // seconds of one pass at the state's own speed
    bool loop = false;

    bool IsName(std::string_view stateName) const { return stateName == name; }
};

enum class AnimatorUpdateMode {
    Normal,      // scaled frame time: stops while the game is paused
    UnscaledTime // real frame time
};

// Plays an AnimatorController: one state machine per layer, driven by parameters, advanced once
// per frame after the routines (see Engine.h). There is no pose: states are lengths and events,
// which is what game code waits on.
//
// Events fire exactly once per pass of their normalised time: an event at t fires on the step
// whose normalised time goes from before t to t or past it, and on the first step after a state
// is entered (as the layer's default state, by Play or by a transition) events at the entry time
// itself fire too, so an event at 0 fires at the start. A looping state fires its events again on
// every loop, once for each loop a long step crosses. Events of a layer whose weight is 0 don't
// fire (the base layer always has weight 1). When an event handler changes state, the old state
// fires nothing more.
//
// Disabling the animator (or its object) puts it back to its default states, parameters and
// layer weights, so a pooled object starts afresh.
class Animator final : public Component {
public:
    Animator();
    ~Animator() override;

    // Id of a state, parameter or layer name, for callers that keep them in statics.
    static constexpr int StringToHash(std::string_view name) {
        // FNV-1a: stable across runs, so hashes may be kept in statics.
        uint32_t hash = 2166136261u;
        for (char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }
    // A parameter's name with its id worked out once, for callers that write it every frame:
    // as quick as the id, and a warning still names it.
    struct Name {
        constexpr explicit Name(std::string_view text) : text(text), id(StringToHash(text)) {}
        std::string_view text;
        int id;
    };

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const {
        return controller_;
    }
    // Starts the new controller from its defaults.
    void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);
    // Has a controller and is running it (enabled on an active object).
    bool isInitialized() const { return controller_ != nullptr && running_; }

    // Parameters. Unknown names and wrong types are warned about once each and ignored; getters
    // then give 0 or false.
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    // Also reads whether a trigger is set.
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    void SetBool(const Name& name, bool value);
    // A trigger stays set until a transition it satisfies is taken, or until reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void SetTrigger(const Name& name);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    // Switches to the state at once, at `normalizedTime`, dropping any transition. Layer -1: the
    // first layer that has such a state.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0);

    // During a transition the current state is the one being left; the next is where it goes.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    // The current state's name hash alone, as GetCurrentAnimatorStateInfo gives it (0 with no
    // state): for a per-frame test that reads the rest only in that state.
    int GetCurrentStateHash(int layer) const;
    bool IsInTransition(int layer) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // -1 when there is no such layer.
    int GetLayerIndex(std::string_view layerName) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Multiplies every state's speed; negative values are taken as 0.
    float speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value < 0 ? 0 : value; }
    // Kept for the game to read; the only pose is the states' own motion (AnimatorState::moveX).
    bool applyRootMotion() const { return applyRootMotion_; }
    // What the states' motion adds to the object's local position now: an object put at this
    // local position is moved by the motion relative to its parent's origin.
    Vector3 motionOffset() const { return {motionX_, motionY_, 0}; }
    void SetApplyRootMotion(bool value) { applyRootMotion_ = value; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    // Advances by `deltaTime` seconds times `speed` now, firing the events that fall in it. The
    // engine calls this once a frame with the frame time of `updateMode`.
    void Update(float deltaTime);

protected:
    using Component::Update; // the per-frame step stays the engine's; the above is the API
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        double normalizedTime = 0;
        bool entered = true; // entered since its last step: events at the entry time are due
    };
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false; // bools and triggers
    };
    static constexpr uint32_t kNothingLearnt = UINT32_MAX; // no layer reaches this generation
    struct LayerState {
        float weight = 1;
        Playing current;
        Playing next; // state = -1 when not in a transition
        double transitionLeft = 0;
        uint32_t generation = 0; // changes whenever the layer switches state
        // FindTransitionNow found none for `idleState` under `idleParams`, and finds none until
        // the state's time reaches `idleUntil` (the first exit time it waited for): most states
        // wait many frames for a parameter to change.
        int idleState = -1;
        uint32_t idleParams = 0;
        double idleUntil = 0;
        // FindNextExit found no exit-time transition of `noExitState` whose conditions hold
        // under `noExitParams`: none opens, whatever the state's time, until a parameter changes.
        int noExitState = -1;
        uint32_t noExitParams = 0;
        // What a quiet step reads, kept while the layer stays in the state it entered (same
        // `generation`; a new weight forgets it), and the parameters stay (`quietParams`: the
        // speed may hang on one): the state's speed and length, and the first event time still
        // ahead (infinity: none), since time only moves forward within one entry. Learnt only
        // while the ways out found shut (above) hold for the same state and parameters.
        uint32_t quietGeneration = kNothingLearnt;
        uint32_t quietParams = 0;
        double quietSpeed = 0;
        double quietLength = 1;
        double quietNextEvent = 0;
    };

    void ResetToDefaults();
    // Moves a layer that has nothing to decide on by `deltaTime`; false, with nothing changed,
    // when it has (a transition under way or open, an event due).
    bool StepQuietly(size_t layer, double deltaTime);
    // StepQuietly past what its last entry learnt: the rarer case, kept out of the common step.
    bool StepQuietlyLearning(size_t layer, double deltaTime);
    void LearnQuiet(size_t layer, bool fires);
    // The step's layers from `layer` on, the first of them not quiet, then the motion.
    void StepFrom(size_t layer, double deltaTime);
    void StepLayer(size_t layer, double deltaTime);
    // Moves the object by the change in its states' motion since the last frame; withdrawing
    // takes back all of it.
    void ApplyMotion();
    // ApplyMotion's walk of the layers, when their motion may have changed.
    void MoveByMotion();
    void WithdrawMotion();
    // Moves the current (or next) state of a layer to `normalizedTime`, firing the events on the
    // way; false when a handler changed the layer or the animator, and the step must stop.
    bool MoveTo(size_t layer, bool next, double normalizedTime);
    bool Advance(size_t layer, bool next, double seconds);
    bool FireEvents(size_t layer, int state, double from, double to, bool includeFrom);
    bool Dispatch(const AnimationEvent& event);
    double StateSpeed(size_t layer, int state) const;
    bool ConditionsHold(size_t layer, int transition) const;
    int FindTransitionNow(size_t layer);
    int FindNextExit(size_t layer, double& exitPoint);
    void TakeTransition(size_t layer, int transition);
    void Enter(size_t layer, int state, double normalizedTime);
    void PlayState(int hash, std::string_view name, int layer, float normalizedTime);
    // The by-name and by-id forms meet here; the name only serves the warnings.
    float ReadFloat(int id, std::string_view name) const;
    void WriteFloat(int id, std::string_view name, float value);
    int ReadInt(int id, std::string_view name) const;
    void WriteInt(int id, std::string_view name, int value);
    bool ReadBool(int id, std::string_view name) const;
    void WriteBool(int id, std::string_view name, AnimatorParameterType type, bool value);
    // Index of the parameter if it exists with this type (or is a trigger, when that will do),
    // else -1, warned once.
    int ParameterIndex(int id, std::string_view name, AnimatorParameterType type,
                       bool orTrigger = false) const;
    void WarnOnce(int key, const std::string& message) const;
    bool ValidLayer(int layer, const char* use) const;
    AnimatorStateInfo Info(size_t layer, const Playing& playing) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Param> params_;
    uint32_t paramsVersion_ = 0; // rises with every change of a parameter's value
    std::vector<LayerState> layers_;
    float speed_ = 1;
    bool applyRootMotion_ = false;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool running_ = false;
    // The motion offset the object carries now, on local x and y.
    float motionX_ = 0;
    float motionY_ = 0;
    // The last motion worked out found no weighted layer playing a state that moves, and no
    // layer's current state or weight changed since.
    bool motionStill_ = false;
    uint32_t resets_ = 0; // changes whenever everything is started afresh
    mutable std::unordered_set<int> warned_;
    // The last parameter id looked up in the controller and where it was found (-1: nowhere):
    // most animators are written one parameter each frame.
    mutable int lastParamId_ = 0;
    mutable int lastParamIndex_ = -2; // -2: nothing looked up since the controller was set
};

// Advances every enabled animator on an active object once per frame, in the order they were
// enabled. Made when the first animator is enabled.
class AnimatorSystem final : public EngineModule {
public:
    AnimatorSystem();
    ~AnimatorSystem() override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t count() const { return animators_.size(); }

private:
    void Step();

    struct Entry {
        Ref<Animator> animator;
        bool removed = false; // taken out during a step: dropped once it ends
    };
    // Walked in place: a step visits what the list held when it began, entries taken out on the
    // way included (each is still stepped if it runs again by its turn), as a snapshot would.
    std::vector<Entry> animators_;
    bool stepping_ = false;
    // An entry was taken out during the step: the list is swept once it ends.
    bool sweep_ = false;
    Engine::HookId hook_ = 0;
};

} // namespace engine
