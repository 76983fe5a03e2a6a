#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Animator.h"

namespace engine {

// What content writes to describe a controller. Names are resolved once, by
// AnimatorController::Create; animators then work on indices.

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,      // bool true, trigger set
    IfNot,   // bool false
    Greater, // float or int above threshold
    Less,    // float or int below threshold
    Equals   // int equal to threshold
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// An event at a normalised time of a state (0 start, 1 end).
struct AnimatorStateEvent {
    float normalizedTime = 0;
    AnimationEvent event;
};

struct AnimatorState {
    std::string name;
    float length = 1; // seconds at speed 1
    bool loop = false;
    float speed = 1;
    // Optional float parameter that multiplies `speed`, so game code can slow or stop a state.
    std::string speedParameter;
    std::vector<AnimatorStateEvent> events;
    // Optional motion of the animator's own object while the state plays: offsets on its local x
    // and y over the state's normalised time (0 to 1, held after the end of a one-shot state),
    // added to wherever the object is put and scaled by the layer's weight. No keys, no motion.
    AnimationCurve moveX;
    AnimationCurve moveY;
};

struct AnimatorTransition {
    // Source state; kAnyState for a transition that may leave whatever state plays.
    std::string from;
    std::string to;
    // All must hold. Triggers among them are consumed when the transition is taken.
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition waits for the source's normalised time to reach it: a
    // looping source offers it again on every loop, a one-shot source from then on.
    bool hasExitTime = false;
    float exitTime = 1;
    // Seconds both states play side by side before the destination takes over.
    float duration = 0;
    // For any-state transitions: may restart the state that plays.
    bool canTransitionToSelf = true;

    static constexpr const char* kAnyState = "";
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;
    std::vector<AnimatorState> states;
    std::string defaultState; // empty: the first state
    // Checked in this order, any-state transitions before the playing state's own.
    std::vector<AnimatorTransition> transitions;
};

// A controller as editors make them: parameters and layers of states and transitions. Immutable
// once made and shared by every animator that plays it.
class AnimatorController {
public:
    struct Data {
        std::string name;
        std::vector<AnimatorParameter> parameters;
        std::vector<AnimatorLayer> layers;
    };

    // Checks and indexes `data`. Mistakes (unknown names, conditions that don't fit their
    // parameter, transitions with neither condition nor exit time, bad lengths) are logged and
    // the faulty piece left out or corrected.
    static std::shared_ptr<const AnimatorController> Create(Data data);

    const std::string& name() const { return data_.name; }
    const std::vector<AnimatorParameter>& parameters() const { return data_.parameters; }
    const std::vector<AnimatorLayer>& layers() const { return data_.layers; }

private:
    friend class Animator;

    struct Condition {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from; // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
        bool canTransitionToSelf;
    };
    struct State {
        int nameHash;
        int speedParameter;           // -1: none
        std::vector<int> transitions; // indices into the layer's, in order
    };
    struct Layer {
        int nameHash;
        int defaultState; // -1: the layer has no states
        std::vector<State> states;
        std::vector<Transition> transitions;
        std::vector<int> anyStateTransitions;
    };

    explicit AnimatorController(Data data);
    int FindParameter(int hash) const;
    static int FindState(const Layer& layer, const std::string& name);

    // The steps of building: each checks what it reads, logs what is wrong and leaves it out or
    // puts a default in its place.
    void HashParameters(const std::string& who);
    void AddStates(AnimatorLayer& data, Layer& layer, const std::string& where) const;
    void CheckState(AnimatorState& data, State& state, const std::string& where) const;
    static void PickDefaultState(const AnimatorLayer& data, Layer& layer, const std::string& where);
    void AddTransitions(const AnimatorLayer& data, Layer& layer, const std::string& where) const;
    // None (logged) when the transition can't be taken as written.
    std::optional<Transition> Resolve(const AnimatorTransition& t, const Layer& layer,
                                      const std::string& what) const;

    Data data_; // events sorted by time
    std::vector<int> parameterHashes_;
    std::vector<Layer> layers_;
    bool hasMotion_ = false; // some state moves its object
};

} // namespace engine
