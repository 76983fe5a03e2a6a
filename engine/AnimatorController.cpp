/*
 * Turns the names in a controller's description into indices and hashes once, so that playing it
 * needs no text lookups. Parameters are hashed first, because speed parameters and transition
 * conditions are resolved against them; within a layer, states come before the default state and
 * the transitions, which both refer to them. The index tables sit beside the description and share
 * its positions for parameters, layers and states, while transitions are renumbered as faulty ones
 * drop out. Mistakes are logged rather than thrown, so building goes on with what remains.
 */
#include "engine/AnimatorController.h"

#include <algorithm>

#include "engine/Debug.h"

namespace engine {

namespace {

// A trigger can only be tested for being set, so IfNot takes bools alone. Equals takes ints alone:
// a float has to be compared with Greater or Less.
bool Fits(AnimatorConditionMode mode, AnimatorParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    switch (mode) {
    case M::If:
        return type == T::Bool || type == T::Trigger;
    case M::IfNot:
        return type == T::Bool;
    case M::Greater:
    case M::Less:
        return type == T::Float || type == T::Int;
    case M::Equals:
        return type == T::Int;
    }
    return false;
}

} // namespace

// Uses new because the constructor is private, out of reach of std::make_shared.
std::shared_ptr<const AnimatorController> AnimatorController::Create(Data data) {
    return std::shared_ptr<const AnimatorController>(new AnimatorController(std::move(data)));
}

int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameterHashes_.size(); ++i)
        if (parameterHashes_[i] == hash) return static_cast<int>(i);
    return -1;
}

// Compares hashes, not text, so two names with the same hash count as duplicates. The first match
// wins.
int AnimatorController::FindState(const Layer& layer, const std::string& name) {
    const int hash = Animator::StringToHash(name);
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

// The parameter is moved from before the body runs, so everything below reads data_, and
// corrections to states are written there too.
AnimatorController::AnimatorController(Data data) : data_(std::move(data)) {
    const std::string who = "Animator controller '" + data_.name + "'";
    HashParameters(who);
    for (AnimatorLayer& layerData : data_.layers) {
        const std::string where = who + ", layer '" + layerData.name + "'";
        Layer& layer = layers_.emplace_back();
        layer.nameHash = Animator::StringToHash(layerData.name);
        AddStates(layerData, layer, where);
        PickDefaultState(layerData, layer, where);
        AddTransitions(layerData, layer, where);
        for (const AnimatorState& state : layerData.states)
            hasMotion_ = hasMotion_ || state.moveX.length() > 0 || state.moveY.length() > 0;
    }
}

void AnimatorController::HashParameters(const std::string& who) {
    for (const AnimatorParameter& p : data_.parameters) {
        const int hash = Animator::StringToHash(p.name);
        if (FindParameter(hash) >= 0)
            Debug::LogError(who + " has two parameters named '" + p.name + "'; the first counts");
        // A duplicate still gets its slot: an index found here is also used on data_.parameters,
        // and skipping one would shift all later ones.
        parameterHashes_.push_back(hash);
    }
}

void AnimatorController::AddStates(AnimatorLayer& data, Layer& layer,
                                   const std::string& where) const {
    for (AnimatorState& s : data.states) {
        // Looked up before the new entry is added, or each state would find itself and be reported
        // as a duplicate.
        if (FindState(layer, s.name) >= 0)
            Debug::LogError(where + " has two states named '" + s.name + "'; the first counts");
        State& state = layer.states.emplace_back();
        state.nameHash = Animator::StringToHash(s.name);
        // 0 is a valid parameter index, so "none" has to be set explicitly; CheckState replaces it
        // only when the parameter fits.
        state.speedParameter = -1;
        CheckState(s, state, where);
    }
}

void AnimatorController::CheckState(AnimatorState& s, State& state,
                                    const std::string& where) const {
    // Written as a negation so that NaN is caught along with zero and negative lengths.
    if (!(s.length > 0)) {
        Debug::LogError(where + ": state '" + s.name + "' has no length; it lasts 1 s");
        s.length = 1;
    }
    if (!s.speedParameter.empty()) {
        const int p = FindParameter(Animator::StringToHash(s.speedParameter));
        if (p >= 0 && data_.parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Float)
            state.speedParameter = p;
        else
            Debug::LogError(where + ": state '" + s.name + "' has speed parameter '" +
                            s.speedParameter + "', which is no float parameter");
    }
    for (AnimatorStateEvent& e : s.events) {
        if (e.normalizedTime >= 0 && e.normalizedTime <= 1) continue;
        Debug::LogWarning(where + ": event '" + e.event.functionName + "' of state '" + s.name +
                          "' lies outside the state; moved to its edge");
        e.normalizedTime = std::clamp(e.normalizedTime, 0.0f, 1.0f);
    }
    // Sorted after clamping, and stably, so events at one time keep their written order: two
    // written at 1.5 and then 1.2 both move to 1 and stay in that order.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimatorStateEvent& a, const AnimatorStateEvent& b) {
                         return a.normalizedTime < b.normalizedTime;
                     });
}

void AnimatorController::PickDefaultState(const AnimatorLayer& data, Layer& layer,
                                          const std::string& where) {
    // Set before the name is looked at, so a missing or unknown name leaves a usable start. A
    // layer without states keeps -1.
    layer.defaultState = layer.states.empty() ? -1 : 0;
    if (data.defaultState.empty()) return;
    const int s = FindState(layer, data.defaultState);
    if (s >= 0)
        layer.defaultState = s;
    else
        Debug::LogError(where + " has no default state '" + data.defaultState +
                        "'; it starts in its first state");
}

void AnimatorController::AddTransitions(const AnimatorLayer& data, Layer& layer,
                                        const std::string& where) const {
    for (size_t ti = 0; ti < data.transitions.size(); ++ti) {
        const AnimatorTransition& t = data.transitions[ti];
        const std::string what =
            where + ", transition " + std::to_string(ti) + " to '" + t.to + "'";
        std::optional<Transition> resolved = Resolve(t, layer, what);
        if (!resolved) continue;
        // Counts the transitions kept, not those written: if number 1 of 0, 1, 2 is left out,
        // number 2 gets index 1, though log messages still call it 2.
        const int index = static_cast<int>(layer.transitions.size());
        if (resolved->from < 0)
            layer.anyStateTransitions.push_back(index);
        else
            layer.states[static_cast<size_t>(resolved->from)].transitions.push_back(index);
        layer.transitions.push_back(std::move(*resolved));
    }
}

std::optional<AnimatorController::Transition>
AnimatorController::Resolve(const AnimatorTransition& t, const Layer& layer,
                            const std::string& what) const {
    Transition resolved{};
    // -1 stands both for any state and for a name not found, so the check below looks at t.from
    // again to tell them apart.
    resolved.from = t.from == AnimatorTransition::kAnyState ? -1 : FindState(layer, t.from);
    resolved.to = FindState(layer, t.to);
    if (resolved.to < 0 || (resolved.from < 0 && t.from != AnimatorTransition::kAnyState)) {
        Debug::LogError(what + " names an unknown state; left out");
        return std::nullopt;
    }
    // One bad condition drops the whole transition. Dropping just the condition would let the
    // transition open when it shouldn't.
    for (const AnimatorCondition& c : t.conditions) {
        const int p = FindParameter(Animator::StringToHash(c.parameter));
        if (p < 0 || !Fits(c.mode, data_.parameters[static_cast<size_t>(p)].type)) {
            Debug::LogError(what + " has a condition that doesn't fit parameter '" + c.parameter +
                            "'; left out");
            return std::nullopt;
        }
        resolved.conditions.push_back({p, c.mode, c.threshold});
    }
    resolved.hasExitTime = t.hasExitTime;
    // Cleared before the emptiness test below, so an any-state transition with an exit time and no
    // conditions is left out as well.
    if (resolved.from < 0 && t.hasExitTime) {
        Debug::LogWarning(what + ": an any-state transition has no exit time; ignored");
        resolved.hasExitTime = false;
    }
    // With nothing to wait for, its conditions would hold trivially at every check.
    if (resolved.conditions.empty() && !resolved.hasExitTime) {
        Debug::LogError(what + " has neither condition nor exit time; left out");
        return std::nullopt;
    }
    // Negative values become 0, while exit times past 1 are kept: -0.2 gives 0, 2.5 stays 2.5.
    resolved.exitTime = std::max(0.0f, t.exitTime);
    resolved.duration = std::max(0.0f, t.duration);
    resolved.canTransitionToSelf = t.canTransitionToSelf;
    return resolved;
}

} // namespace engine
