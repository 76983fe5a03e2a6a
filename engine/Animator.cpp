/*
 * Plays layered state machines: a layer holds a current state and, during a transition, a next
 * one, and each frame's time is spent moving them, taking transitions and sending the events
 * passed to the components beside the animator. AnimatorSystem drives this from a frame hook;
 * Update first tries a cheap quiet step per layer and falls back to the full StepLayer. Parameters
 * are shared by the layers, and a change raises paramsVersion_, which voids what the quiet path
 * has learnt. Event handlers may re-enter this code, so resets_ and the layers' generation
 * counters tell a running step that its ground has moved. After the layers, weighted move curves
 * are added to the local position as an offset that can be taken back.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AnimatorController.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

namespace {

// Slack in normalised time, so that steps which add up to an event's time reach it despite
// rounding. Intervals stay half open, so an event still fires once.
constexpr double kSlack = 1e-6;
// Transitions one layer may take in one step; more means a loop of zero-length hops in the data.
constexpr int kMaxTransitionsPerStep = 8;

// Calls `fire` for each event of `s` that a move from `from` to `to` passes, in order, while it
// returns true; false when it returned false.
template <class Fire>
bool ForEachDueEvent(const AnimatorState& s, double from, double to, bool includeFrom,
                     Fire&& fire) {
    // Pass k of a loop fires its events at k + t; a one-shot state has only pass 0.
    const double firstPass = s.loop ? std::max(0.0, std::floor(from) - 1) : 0;
    // The walk starts one pass before from because an event at normalised time 1 of pass k falls
    // at k + 1: with from at exactly 2, pass 1 still has to be looked at. The slack here lets a
    // move ending at 1.9999995 reach an event at the start of pass 2.
    const double lastPass = s.loop ? std::floor(to + kSlack) : 0;
    for (double pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimatorStateEvent& e : s.events) {
            const double at = pass + e.normalizedTime;
            // The start counts only for a state just entered, so an event at time 0 fires on
            // entry. Otherwise a move from 0.2 to 0.5 fires an event at 0.5, and the following
            // move from 0.5 to 0.8 skips it.
            const bool reached = includeFrom ? at >= from - kSlack : at > from + kSlack;
            if (!reached || at > to + kSlack) continue;
            // A false result means a handler has changed the layer, so the remaining events belong
            // to a state that is no longer playing.
            if (!fire(e)) return false;
        }
    }
    return true;
}

} // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// Setting the controller already in use leaves states and parameters as they are; a different one,
// or null, starts everything over.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    if (controller == controller_) return;
    controller_ = std::move(controller);
    ResetToDefaults();
}

// Rebuilds parameters and layers from the controller, or leaves both lists empty without one. The
// offset in motionX_ and motionY_ is kept on purpose: it records what is already in the transform,
// and forgetting it would leave that shift behind for good.
void Animator::ResetToDefaults() {
    // StepFrom and Dispatch compare this count before and after handlers run, to notice that
    // layers_ was rebuilt under them.
    ++resets_;
    ++paramsVersion_;
    // -2 means nothing has been looked up yet, as distinct from a lookup that found no parameter.
    // An index kept from the previous controller would point into the wrong list.
    lastParamIndex_ = -2;
    motionStill_ = false;
    params_.clear();
    layers_.clear();
    if (!controller_) return;
    // A trigger starts unset even if its data carries a true defaultBool. The order must match the
    // controller's list, since conditions index params_ by that position.
    for (const AnimatorParameter& p : controller_->data_.parameters)
        params_.push_back(
            {p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Bool && p.defaultBool});
    // The base layer gets full weight whatever its data says, in keeping with SetLayerWeight,
    // which refuses to change it.
    for (size_t i = 0; i < controller_->layers_.size(); ++i) {
        LayerState& layer = layers_.emplace_back();
        layer.weight = i == 0 ? 1.0f : controller_->data_.layers[i].defaultWeight;
        layer.current.state = controller_->layers_[i].defaultState;
    }
}

void Animator::OnEnable() {
    running_ = true;
    Engine::Get().GetModule<AnimatorSystem>().Add(this);
}

// running_ goes down first so that a step under way, when a handler disables the animator, does
// not put the motion back in ApplyMotion. The closing reset makes that step stop, and means that
// enabling again starts from the default states and parameters.
void Animator::OnDisable() {
    running_ = false;
    WithdrawMotion();
    if (auto* system = Engine::Get().FindModule<AnimatorSystem>()) system->Remove(this);
    ResetToDefaults();
}

// --- Stepping ---

void Animator::Update(float deltaTime) {
    if (!controller_) return;
    // A negative deltaTime counts as 0.
    const double dt = static_cast<double>(std::max(0.0f, deltaTime)) * speed_;
    // Most steps find every layer quiet; the rest is out of line so that this walk stays small.
    size_t i = 0;
    while (i < layers_.size() && StepQuietly(i, dt)) ++i;
    // The layers before i have already moved on by dt, so the slower path must start at i;
    // starting at 0 would move them twice.
    if (i < layers_.size()) {
        StepFrom(i, dt);
        return;
    }
    ApplyMotion();
}

// Finishes the step for the given layer and those after it. The quiet test is made again for each
// layer, because events of an earlier one may have changed parameters that a later one reads.
[[gnu::noinline]] void Animator::StepFrom(size_t layer, double deltaTime) {
    // Handlers may swap the controller, reset or destroy this animator while it steps.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    const Ref<Animator> self(this);
    const uint32_t resets = resets_;
    for (size_t i = layer; i < layers_.size(); ++i) {
        if (StepQuietly(i, deltaTime)) continue;
        StepLayer(i, deltaTime);
        // This test has to come before any member is read: once a handler has destroyed the
        // animator, resets_ is gone too. A mere reset only ends the loop, and the motion of the
        // new states is still applied.
        if (self == nullptr) return;
        if (resets_ != resets) break;
    }
    ApplyMotion();
}

bool Animator::StepQuietly(size_t layer, double deltaTime) {
    // Most layers wait many frames with nothing to decide: no transition under way, none open
    // (what FindTransitionNow and FindNextExit found last still holds) and no event due. Such a
    // step only moves the time on.
    LayerState& l = layers_[layer];
    Playing& p = l.current;
    // What was learnt for this entry of the state under these parameters holds: the ways out
    // found shut stay shut until the time they wait for.
    if (l.quietGeneration == l.generation && l.quietParams == paramsVersion_ &&
        p.normalizedTime + kSlack < l.idleUntil) {
        // Seconds become normalised time through the speed and length kept by LearnQuiet: half a
        // second at speed 1 in a state 2 seconds long adds 0.25. Both stay valid because the speed
        // can change only with the parameters or the state, which were compared above.
        const double to = p.normalizedTime + deltaTime * l.quietSpeed / l.quietLength;
        if (to + kSlack < l.quietNextEvent) {
            p.normalizedTime = to;
            p.entered = false;
            return true;
        }
    }
    return StepQuietlyLearning(layer, deltaTime);
}

// Decides whether a quiet step is allowed when the kept data does not settle it, and refreshes
// that data. Returning false moves nothing, so the caller can run the full step from the same
// time.
[[gnu::noinline]] bool Animator::StepQuietlyLearning(size_t layer, double deltaTime) {
    LayerState& l = layers_[layer];
    Playing& p = l.current;
    // A layer with no state has nothing to play, so its step is done.
    if (p.state < 0) return true;
    if (l.next.state >= 0) return false;
    // Both findings are needed: FindTransitionNow must have found no way open before idleUntil,
    // and FindNextExit no exit whose conditions hold. Only the full step records them, so the
    // first step after a parameter change takes the full route.
    if (l.idleState != p.state || l.idleParams != paramsVersion_ ||
        !(p.normalizedTime + kSlack < l.idleUntil))
        return false;
    if (l.noExitState != p.state || l.noExitParams != paramsVersion_) return false;
    // Must agree with the test in FireEvents: the base layer fires whatever its weight, other
    // layers only above 0.
    const bool fires = layer == 0 || l.weight > 0;
    // A full step may have fired the event kept as next.
    if (l.quietGeneration != l.generation || l.quietParams != paramsVersion_ ||
        !(l.quietNextEvent > p.normalizedTime + kSlack))
        LearnQuiet(layer, fires);
    const double to = p.normalizedTime + deltaTime * l.quietSpeed / l.quietLength;
    if (l.quietNextEvent <= to + kSlack) return false; // an event is due: the full step fires it
    p.normalizedTime = to;
    p.entered = false;
    return true;
}

// Stores what the quiet path needs, stamped with the generation and parameter version it holds
// for. An infinite quietNextEvent means that no event lies ahead, or that the layer fires none.
void Animator::LearnQuiet(size_t layer, bool fires) {
    LayerState& l = layers_[layer];
    const Playing& p = l.current;
    const AnimatorState& s = controller_->data_.layers[layer].states[static_cast<size_t>(p.state)];
    l.quietGeneration = l.generation;
    l.quietParams = paramsVersion_;
    l.quietSpeed = StateSpeed(layer, p.state);
    l.quietLength = s.length;
    // The first event a step from now on would fire: what ForEachDueEvent would find first on
    // its way from the state's time now to anywhere ahead.
    l.quietNextEvent = std::numeric_limits<double>::infinity();
    if (!fires || s.events.empty()) return;
    const double from = p.normalizedTime;
    const double firstPass = s.loop ? std::max(0.0, std::floor(from) - 1) : 0;
    // Two passes ahead are enough to find the next event of a loop. From 2.4, an event at 0.3 is
    // tried at 1.3, 2.3 and 3.3, and 3.3 is kept. The first hit ends the search, which relies on
    // the state's events being in time order.
    const double lastPass = s.loop ? std::floor(from) + 2 : 0;
    for (double pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimatorStateEvent& e : s.events) {
            const double at = pass + e.normalizedTime;
            // The same start rule as in ForEachDueEvent. If the two differed, a quiet step could
            // slide past an event that the full step would have fired.
            if (p.entered ? at >= from - kSlack : at > from + kSlack) {
                l.quietNextEvent = at;
                return;
            }
        }
    }
}

void Animator::ApplyMotion() {
    if (!running_) return; // switched off on the way: its motion is withdrawn
    // An offset left from earlier motion keeps this going even when the controller has no curves,
    // so that MoveByMotion can bring it back to 0.
    if ((controller_ == nullptr || !controller_->hasMotion_) && motionX_ == 0 && motionY_ == 0)
        return;
    // Most frames no weighted layer plays a state that moves, and none will until a layer's
    // state or weight changes.
    if (motionStill_ && motionX_ == 0 && motionY_ == 0) return;
    MoveByMotion();
}

[[gnu::noinline]] void Animator::MoveByMotion() {
    // Assumed until a weighted layer with move curves turns up below. Code that changes a layer's
    // state or weight must clear the flag, or the new motion would not start.
    motionStill_ = true;
    float x = 0, y = 0;
    for (size_t i = 0; controller_ && i < layers_.size(); ++i) {
        const LayerState& l = layers_[i];
        // Only the current state moves the object; the incoming state of a transition adds nothing
        // until it has taken over.
        if (l.current.state < 0 || !(l.weight > 0)) continue;
        const AnimatorState& s =
            controller_->data_.layers[i].states[static_cast<size_t>(l.current.state)];
        if (s.moveX.length() == 0 && s.moveY.length() == 0) continue;
        motionStill_ = false;
        const double n = l.current.normalizedTime;
        // A loop samples its curves by the fraction of the pass, so 2.25 reads them at 0.25, while
        // a one-shot state past its end, say at 1.3, holds the value at 1.
        const auto t = static_cast<float>(s.loop ? n - std::floor(n) : std::clamp(n, 0.0, 1.0));
        x += s.moveX.Evaluate(t) * l.weight;
        y += s.moveY.Evaluate(t) * l.weight;
    }
    if (x == motionX_ && y == motionY_) return;
    const Vector3 p = transform()->localPosition();
    // Only the difference from the offset already applied is added, so moves made by other code
    // survive. With 0.5 applied, a new offset of 0.8 and the object at 10.5, it goes to 10.8.
    transform()->SetLocalPosition({p.x + x - motionX_, p.y + y - motionY_, p.z});
    motionX_ = x;
    motionY_ = y;
}

// Takes the applied offset out of the local position and clears it, so a second call does nothing.
void Animator::WithdrawMotion() {
    if (motionX_ == 0 && motionY_ == 0) return;
    const Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition({p.x - motionX_, p.y - motionY_, p.z});
    motionX_ = motionY_ = 0;
}

// Spends deltaTime piece by piece: up to the end of a transition, up to an exit time, or to the
// end of the step. Whenever a move returns false, a handler has replaced the state, and the rest
// of the time is dropped rather than spent on a state chosen halfway.
void Animator::StepLayer(size_t layer, double deltaTime) {
    double remaining = deltaTime;
    bool checkedConditions = false;
    int taken = 0;
    while (layers_[layer].current.state >= 0) {
        // The time left is given up here; the layer stays in the state it has reached and goes on
        // from there next step.
        if (taken > kMaxTransitionsPerStep) {
            WarnOnce(controller_->layers_[layer].nameHash,
                     "Animator on '" + name() + "' hops between states without end on layer '" +
                         controller_->data_.layers[layer].name + "'");
            return;
        }
        LayerState& l = layers_[layer];

        // While a transition runs no other is looked for, so conditions cannot interrupt it. With
        // 0.5 seconds left in the step and 0.2 in the transition, both states move by 0.2 and the
        // remaining 0.3 goes to the new state alone.
        if (l.next.state >= 0) {
            // Both states play until the transition's time is up.
            const double span = std::min(remaining, l.transitionLeft);
            if (!Advance(layer, false, span) || !Advance(layer, true, span)) return;
            LayerState& after = layers_[layer];
            after.transitionLeft -= span;
            remaining -= span;
            if (after.transitionLeft > 0) return;
            // The incoming state keeps the time it gained during the transition and is not entered
            // again, so its opening events do not fire twice.
            after.current = after.next;
            motionStill_ = false;
            after.next = Playing{};
            after.transitionLeft = 0;
            if (remaining <= 0) return;
            continue;
        }

        // Conditions are read once a step, before the state moves on; exit times are met
        // exactly, wherever they fall in the step.
        if (!checkedConditions) {
            // After a hop the flag stays set, so the conditions of the state just reached wait for
            // the next step, though its exit times can still be met in this one.
            checkedConditions = true;
            const int t = FindTransitionNow(layer);
            if (t >= 0) {
                TakeTransition(layer, t);
                ++taken;
                continue;
            }
        }

        const AnimatorState& state =
            controller_->data_.layers[layer].states[static_cast<size_t>(l.current.state)];
        const double speed = StateSpeed(layer, l.current.state);
        const double target = l.current.normalizedTime + remaining * speed / state.length;
        double exitPoint = 0;
        const int exit = FindNextExit(layer, exitPoint);
        if (exit < 0 || exitPoint > target + kSlack) {
            Advance(layer, false, remaining);
            return;
        }
        // Speed is above 0 here, since FindNextExit offers no exit otherwise. From 0.9 to an exit
        // at 1, in a state 2 seconds long at speed 1, this uses 0.2 seconds; of a 0.5 second step
        // 0.3 remain for what follows.
        const double used = (exitPoint - l.current.normalizedTime) * state.length / speed;
        if (!MoveTo(layer, false, exitPoint)) return;
        // The exit may lie past the target by the slack, which would make the remainder slightly
        // negative.
        remaining = std::max(0.0, remaining - used);
        // Events on the way may have changed the parameters.
        if (ConditionsHold(layer, exit)) {
            TakeTransition(layer, exit);
            ++taken;
        }
    }
}

// Moves the current or next state by a span of seconds, at its own speed and length. False means
// the caller must stop, as for MoveTo.
bool Animator::Advance(size_t layer, bool next, double seconds) {
    const Playing& p = next ? layers_[layer].next : layers_[layer].current;
    const double length =
        controller_->data_.layers[layer].states[static_cast<size_t>(p.state)].length;
    return MoveTo(layer, next, p.normalizedTime + seconds * StateSpeed(layer, p.state) / length);
}

bool Animator::MoveTo(size_t layer, bool next, double normalizedTime) {
    Playing& p = next ? layers_[layer].next : layers_[layer].current;
    const double from = p.normalizedTime;
    const bool includeFrom = p.entered;
    // The new time is stored before the events fire, so a handler that asks for the state's time
    // sees where the step has arrived. After FireEvents p must not be used: a handler may have
    // rebuilt layers_.
    p.normalizedTime = normalizedTime;
    p.entered = false;
    return FireEvents(layer, p.state, from, normalizedTime, includeFrom);
}

bool Animator::FireEvents(size_t layer, int state, double from, double to, bool includeFrom) {
    // A layer that adds nothing to the pose fires nothing.
    if (layer != 0 && layers_[layer].weight <= 0) return true;
    const AnimatorState& s = controller_->data_.layers[layer].states[static_cast<size_t>(state)];
    if (s.events.empty()) return true;

    // Play from a handler raises the generation, which ends the walk, so the state left behind
    // fires no more events. Changing a parameter does not raise it.
    const uint32_t generation = layers_[layer].generation;
    return ForEachDueEvent(s, from, to, includeFrom, [&](const AnimatorStateEvent& e) {
        // The order matters: Dispatch returns false when the animator was destroyed or reset, and
        // then layers_ must not be touched.
        return Dispatch(e.event) && layers_[layer].generation == generation;
    });
}

// Sends one event to the components of the game object and tells whether the animator still stands
// as it did, neither destroyed nor reset.
bool Animator::Dispatch(const AnimationEvent& event) {
    const Ref<Animator> self(this);
    const uint32_t resets = resets_;
    // Handlers may add, remove or destroy components: walk a snapshot.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject()->components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& ref : receivers) {
        Component* c = ref.get();
        // An earlier receiver may have destroyed or disabled this one since the snapshot was
        // taken.
        if (c == nullptr || !c->isActiveAndEnabled()) continue;
        c->OnAnimationEvent(event);
    }
    return self != nullptr && resets_ == resets;
}

// The state's own speed times its float parameter, if it names one. A product below 0 counts as 0:
// speed 1.5 with a parameter of -2 stops the state instead of playing it backwards.
double Animator::StateSpeed(size_t layer, int state) const {
    const auto s = static_cast<size_t>(state);
    double speed = controller_->data_.layers[layer].states[s].speed;
    const int multiplier = controller_->layers_[layer].states[s].speedParameter;
    if (multiplier >= 0) speed *= params_[static_cast<size_t>(multiplier)].f;
    return std::max(0.0, speed);
}

// All conditions must hold, so a transition without conditions is open. Bool and trigger
// parameters share the b field, and If and IfNot read it for both.
bool Animator::ConditionsHold(size_t layer, int transition) const {
    using M = AnimatorConditionMode;
    const auto& t = controller_->layers_[layer].transitions[static_cast<size_t>(transition)];
    for (const auto& c : t.conditions) {
        const auto& param = controller_->data_.parameters[static_cast<size_t>(c.parameter)];
        const Param& v = params_[static_cast<size_t>(c.parameter)];
        const double value = param.type == AnimatorParameterType::Float ? v.f : v.i;
        bool holds = false;
        switch (c.mode) {
        case M::If:
            holds = v.b;
            break;
        case M::IfNot:
            holds = !v.b;
            break;
        case M::Greater:
            holds = value > c.threshold;
            break;
        case M::Less:
            holds = value < c.threshold;
            break;
        case M::Equals:
            // The threshold is cut to a whole number before comparing, so 2.7 matches 2.
            holds = v.i == static_cast<int>(c.threshold);
            break;
        }
        if (!holds) return false;
    }
    return true;
}

// Gives the transition to take at this moment, or -1. Transitions from any state come before the
// state's own, and within a list the first open one wins. A search that finds none is remembered,
// so that it need not be repeated until a parameter changes or an exit time comes up.
int Animator::FindTransitionNow(size_t layer) {
    const auto& l = controller_->layers_[layer];
    LayerState& state = layers_[layer];
    const Playing& current = state.current;
    if (state.idleState == current.state && state.idleParams == paramsVersion_ &&
        current.normalizedTime + kSlack < state.idleUntil)
        return -1;
    for (int t : l.anyStateTransitions) {
        const auto& tr = l.transitions[static_cast<size_t>(t)];
        if (!tr.canTransitionToSelf && tr.to == current.state) continue;
        if (ConditionsHold(layer, t)) return t;
    }
    const bool loop =
        controller_->data_.layers[layer].states[static_cast<size_t>(current.state)].loop;
    double until = std::numeric_limits<double>::infinity();
    for (int t : l.states[static_cast<size_t>(current.state)].transitions) {
        const auto& tr = l.transitions[static_cast<size_t>(t)];
        // A loop offers its exit time only as it passes it (FindNextExit).
        if (tr.hasExitTime && loop) continue;
        // A one-shot state's exit still ahead only limits how long the result holds: at 0.2 with
        // exits at 0.5 and 0.9, idleUntil becomes 0.5. Once the exit time is passed, the
        // transition is open whenever its conditions hold.
        if (tr.hasExitTime && current.normalizedTime + kSlack < tr.exitTime) {
            until = std::min(until, static_cast<double>(tr.exitTime));
            continue;
        }
        if (ConditionsHold(layer, t)) return t;
    }
    // Keyed by state and parameters, not by entry: coming back to the same state with the same
    // parameters finds the same conditions shut, so the result can be used again.
    state.idleState = current.state;
    state.idleParams = paramsVersion_;
    state.idleUntil = until;
    return -1;
}

// Finds the nearest exit time ahead whose conditions hold now. With no such exit it returns -1 and
// leaves exitPoint infinite.
int Animator::FindNextExit(size_t layer, double& exitPoint) {
    const auto& l = controller_->layers_[layer];
    LayerState& state = layers_[layer];
    const Playing& current = state.current;
    const auto s = static_cast<size_t>(current.state);
    exitPoint = std::numeric_limits<double>::infinity();
    if (state.noExitState == current.state && state.noExitParams == paramsVersion_) return -1;
    // A stopped state reaches no exit time. This is not recorded as noExit, because it says
    // nothing about the conditions.
    if (StateSpeed(layer, current.state) <= 0) return -1;
    const bool loop = controller_->data_.layers[layer].states[s].loop;
    const double now = current.normalizedTime + kSlack;
    int best = -1;
    double bestPoint = std::numeric_limits<double>::infinity();
    bool anyHolds = false;
    for (int t : l.states[s].transitions) {
        const auto& tr = l.transitions[static_cast<size_t>(t)];
        if (!tr.hasExitTime || !ConditionsHold(layer, t)) continue;
        anyHolds = true;
        double point = tr.exitTime;
        if (point <= now) {
            if (!loop) continue; // passed: FindTransitionNow takes it
            // Moves the exit to its next pass: with an exit time of 0.25 and now at 2.6,
            // floor(2.35) + 1 gives 3, so the point is 3.25. An exit the layer stands on exactly
            // also moves a pass ahead, so one just refused is not offered again at once.
            point += std::floor(now - tr.exitTime) + 1;
        }
        // On a tie the transition listed first wins.
        if (point < bestPoint) {
            best = t;
            bestPoint = point;
        }
    }
    // Recorded only when every exit's conditions fail. An exit that holds but has been passed must
    // keep the layer on the full path.
    if (!anyHolds) {
        state.noExitState = current.state;
        state.noExitParams = paramsVersion_;
    }
    exitPoint = bestPoint;
    return best;
}

// Starts the transition and clears the triggers among its conditions. Parameters are shared, so a
// layer stepped later in the same frame no longer sees such a trigger.
void Animator::TakeTransition(size_t layer, int transition) {
    const auto& t = controller_->layers_[layer].transitions[static_cast<size_t>(transition)];
    for (const auto& c : t.conditions) {
        if (controller_->data_.parameters[static_cast<size_t>(c.parameter)].type ==
            AnimatorParameterType::Trigger) {
            params_[static_cast<size_t>(c.parameter)].b = false;
            ++paramsVersion_;
        }
    }
    if (t.duration <= 0) {
        Enter(layer, t.to, 0);
        return;
    }
    LayerState& l = layers_[layer];
    // The current state keeps playing beside this one. The entered mark lets events at time 0 of
    // the incoming state fire on its first move.
    l.next = Playing{t.to, 0, true};
    l.transitionLeft = t.duration;
    // Voids the quiet data learnt for the layer and ends an event walk that is under way in it.
    ++l.generation;
}

// Switches the layer at once and drops a transition in progress. Because the state is marked as
// entered, events lying exactly at normalizedTime fire on the next move, and those before it are
// skipped.
void Animator::Enter(size_t layer, int state, double normalizedTime) {
    LayerState& l = layers_[layer];
    motionStill_ = false;
    l.current = Playing{state, normalizedTime, true};
    l.next = Playing{};
    l.transitionLeft = 0;
    ++l.generation;
}

// --- Parameters ---

void Animator::WarnOnce(int key, const std::string& message) const {
    // The insert succeeds only the first time a key is seen, so a faulty call made every frame
    // logs once. ResetToDefaults does not clear the set.
    if (warned_.insert(key).second) Debug::LogWarning(message);
}

// Turns an id into an index in params_, or -1 with a warning when the controller is missing, the
// parameter is unknown or its type differs. Callers need no checks beyond the sign.
int Animator::ParameterIndex(int id, std::string_view name, AnimatorParameterType type,
                             bool orTrigger) const {
    // Indexed by the value of AnimatorParameterType, so the order must follow that enum.
    static constexpr const char* kTypeNames[] = {"float", "int", "bool", "trigger"};
    if (!controller_) {
        WarnOnce(0, "Animator on '" + this->name() + "' has no controller");
        return -1;
    }
    // The last lookup is kept, failed ones included, so code that reads and writes one parameter
    // in turn searches once.
    if (lastParamIndex_ == -2 || lastParamId_ != id) {
        lastParamId_ = id;
        lastParamIndex_ = controller_->FindParameter(id);
    }
    const int index = lastParamIndex_;
    if (index >= 0) {
        const AnimatorParameterType actual =
            controller_->data_.parameters[static_cast<size_t>(index)].type;
        if (actual == type || (orTrigger && actual == AnimatorParameterType::Trigger)) return index;
    }
    // The warning names the parameter as the caller did; for a call by id it uses the name in the
    // data if the type was wrong, and otherwise the number itself.
    const std::string label = !name.empty() ? std::string(name)
                              : index >= 0
                                  ? controller_->data_.parameters[static_cast<size_t>(index)].name
                                  : "#" + std::to_string(id);
    WarnOnce(id, "Animator on '" + this->name() + "' has no " + kTypeNames[static_cast<int>(type)] +
                     " parameter '" + label + "'");
    return -1;
}

float Animator::GetFloat(std::string_view name) const {
    return ReadFloat(StringToHash(name), name);
}
float Animator::GetFloat(int id) const { return ReadFloat(id, {}); }
// A missing parameter reads as 0, after the warning from ParameterIndex.
float Animator::ReadFloat(int id, std::string_view name) const {
    const int p = ParameterIndex(id, name, AnimatorParameterType::Float);
    return p < 0 ? 0.0f : params_[static_cast<size_t>(p)].f;
}
void Animator::SetFloat(std::string_view name, float value) {
    WriteFloat(StringToHash(name), name, value);
}
void Animator::SetFloat(int id, float value) { WriteFloat(id, {}, value); }
void Animator::WriteFloat(int id, std::string_view name, float value) {
    const int p = ParameterIndex(id, name, AnimatorParameterType::Float);
    if (p < 0) return;
    float& f = params_[static_cast<size_t>(p)].f;
    // Most writes repeat the value every frame: only a change can open a way out of a state.
    // Kept bit for bit (a zero's sign), though the conditions read -0 as 0.
    const bool same = f == value;
    f = value;
    // The new version voids the idle, exit and quiet findings of all layers, so their conditions
    // are read again on the next step.
    if (!same) ++paramsVersion_;
}

int Animator::GetInteger(std::string_view name) const { return ReadInt(StringToHash(name), name); }
int Animator::GetInteger(int id) const { return ReadInt(id, {}); }
int Animator::ReadInt(int id, std::string_view name) const {
    const int p = ParameterIndex(id, name, AnimatorParameterType::Int);
    return p < 0 ? 0 : params_[static_cast<size_t>(p)].i;
}
void Animator::SetInteger(std::string_view name, int value) {
    WriteInt(StringToHash(name), name, value);
}
void Animator::SetInteger(int id, int value) { WriteInt(id, {}, value); }
void Animator::WriteInt(int id, std::string_view name, int value) {
    const int p = ParameterIndex(id, name, AnimatorParameterType::Int);
    if (p < 0) return;
    int& i = params_[static_cast<size_t>(p)].i;
    // Writing the same value must not raise the version, or a write repeated every frame would
    // keep the layers off the quiet path.
    if (i == value) return;
    i = value;
    ++paramsVersion_;
}

bool Animator::GetBool(std::string_view name) const { return ReadBool(StringToHash(name), name); }
bool Animator::GetBool(int id) const { return ReadBool(id, {}); }
bool Animator::ReadBool(int id, std::string_view name) const {
    // A trigger may be read as a bool, to see whether it is still waiting to be used. Writing is
    // stricter: WriteBool does not accept a trigger for SetBool.
    const int p = ParameterIndex(id, name, AnimatorParameterType::Bool, true);
    return p >= 0 && params_[static_cast<size_t>(p)].b;
}
void Animator::SetBool(std::string_view name, bool value) {
    WriteBool(StringToHash(name), name, AnimatorParameterType::Bool, value);
}
void Animator::SetBool(int id, bool value) {
    WriteBool(id, {}, AnimatorParameterType::Bool, value);
}
void Animator::SetBool(const Name& name, bool value) {
    WriteBool(name.id, name.text, AnimatorParameterType::Bool, value);
}
// The trigger stays set until a transition that tests it is taken, ResetTrigger clears it or the
// animator is reset, so it can be set well before a state is ready for it.
void Animator::SetTrigger(const Name& name) {
    WriteBool(name.id, name.text, AnimatorParameterType::Trigger, true);
}
void Animator::SetTrigger(std::string_view name) {
    WriteBool(StringToHash(name), name, AnimatorParameterType::Trigger, true);
}
void Animator::SetTrigger(int id) { WriteBool(id, {}, AnimatorParameterType::Trigger, true); }
void Animator::ResetTrigger(std::string_view name) {
    WriteBool(StringToHash(name), name, AnimatorParameterType::Trigger, false);
}
void Animator::ResetTrigger(int id) { WriteBool(id, {}, AnimatorParameterType::Trigger, false); }
void Animator::WriteBool(int id, std::string_view name, AnimatorParameterType type, bool value) {
    const int p = ParameterIndex(id, name, type);
    if (p < 0) return;
    bool& b = params_[static_cast<size_t>(p)].b;
    if (b == value) return;
    b = value;
    ++paramsVersion_;
}

// --- States and layers ---

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    PlayState(StringToHash(stateName), stateName, layer, normalizedTime);
}
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    PlayState(stateNameHash, {}, layer, normalizedTime);
}

// With layer -1 the layers are searched in order and only the first that has the state plays it.
// Other negative numbers are refused by ValidLayer, and a negative start time becomes 0.
void Animator::PlayState(int hash, std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) {
        WarnOnce(0, "Animator on '" + name() + "' has no controller");
        return;
    }
    if (layer != -1 && !ValidLayer(layer, "Play")) return;
    const size_t first = layer < 0 ? 0 : static_cast<size_t>(layer);
    const size_t last = layer < 0 ? layers_.size() : first + 1;
    for (size_t l = first; l < last; ++l) {
        const auto& states = controller_->layers_[l].states;
        for (size_t s = 0; s < states.size(); ++s) {
            if (states[s].nameHash != hash) continue;
            Enter(l, static_cast<int>(s), std::max(0.0f, normalizedTime));
            return;
        }
    }
    const std::string label =
        stateName.empty() ? "#" + std::to_string(hash) : std::string(stateName);
    WarnOnce(hash, "Animator on '" + name() + "' has no state '" + label + "' to play");
}

// Logs on every failing call, unlike WarnOnce.
bool Animator::ValidLayer(int layer, const char* use) const {
    if (layer >= 0 && layer < layerCount()) return true;
    Debug::LogError(std::string(use) + ": animator on '" + name() + "' has no layer " +
                    std::to_string(layer));
    return false;
}

// Describes a playing state, or gives a default AnimatorStateInfo when there is none, as for the
// next state outside a transition.
AnimatorStateInfo Animator::Info(size_t layer, const Playing& playing) const {
    AnimatorStateInfo info;
    if (playing.state < 0) return info;
    const AnimatorState& s =
        controller_->data_.layers[layer].states[static_cast<size_t>(playing.state)];
    info.name = s.name;
    info.nameHash = controller_->layers_[layer].states[static_cast<size_t>(playing.state)].nameHash;
    info.normalizedTime = static_cast<float>(playing.normalizedTime);
    const double speed = StateSpeed(layer, playing.state);
    // The length reported is the time the state takes at its present speed: 2 seconds at speed 0.5
    // become 4. A stopped state reports its plain length, which avoids dividing by 0.
    info.length = static_cast<float>(speed > 0 ? s.length / speed : s.length);
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return Info(static_cast<size_t>(layer), layers_[static_cast<size_t>(layer)].current);
}

// Gives 0 both for an invalid layer and for a layer with no state.
int Animator::GetCurrentStateHash(int layer) const {
    if (!ValidLayer(layer, "GetCurrentStateHash")) return 0;
    const auto l = static_cast<size_t>(layer);
    const int state = layers_[l].current.state;
    return state < 0 ? 0 : controller_->layers_[l].states[static_cast<size_t>(state)].nameHash;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer, "GetNextAnimatorStateInfo")) return {};
    return Info(static_cast<size_t>(layer), layers_[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    if (!ValidLayer(layer, "IsInTransition")) return false;
    return layers_[static_cast<size_t>(layer)].next.state >= 0;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    if (!controller_) return -1;
    const auto& layers = controller_->data_.layers;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (!ValidLayer(layer, "GetLayerWeight")) return 0;
    return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!ValidLayer(layer, "SetLayerWeight")) return;
    if (layer == 0) return; // the base layer always plays in full
    LayerState& l = layers_[static_cast<size_t>(layer)];
    l.weight = weight;
    // A layer raised from weight 0 had no next event recorded; without this its events would be
    // passed over in quiet steps.
    l.quietGeneration = kNothingLearnt; // whether its events fire may have changed
    motionStill_ = false;
}

// --- The engine's pass ---

AnimatorSystem::AnimatorSystem() {
    hook_ = Engine::Get().AddHook(FramePhase::Animate, [this] { Step(); });
}

AnimatorSystem::~AnimatorSystem() {
    // The engine may already be gone at shutdown, and Get must not be called then.
    if (Engine::Exists()) Engine::Get().RemoveHook(hook_);
}

// An entry marked as removed does not count as present: an animator disabled and enabled again
// within one step needs a fresh entry, because the old one is swept out at the end.
void AnimatorSystem::Add(Animator* animator) {
    for (const Entry& e : animators_)
        if (!e.removed && e.animator.get() == animator) return;
    animators_.push_back({Ref<Animator>(animator)});
}

void AnimatorSystem::Remove(Animator* animator) {
    // During Step entries are only marked. Erasing would shift the list under its index, so that
    // an animator could be skipped.
    if (stepping_) {
        for (Entry& e : animators_) {
            if (e.animator.get() != animator) continue;
            e.removed = true;
            sweep_ = true;
        }
        return;
    }
    // Outside a step the entry can go at once, along with those whose animator has been destroyed.
    std::erase_if(animators_, [animator](const Entry& e) {
        return e.animator == nullptr || e.animator.get() == animator;
    });
}

void AnimatorSystem::Step() {
    // Animators enabled by an event start on the next frame; destroyed ones drop out. The frame's
    // times hold for the whole phase.
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    stepping_ = true;
    // The count is fixed before the walk, so entries added by handlers wait for the next frame.
    // The list is read by index because such an addition may move its storage.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].animator.get();
        if (a == nullptr) {
            sweep_ = true;
            continue;
        }
        if (!a->isActiveAndEnabled()) continue;
        a->Update(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    stepping_ = false;
    // Most frames nothing left; one destroyed after its turn leaves by the next frame's walk.
    if (!sweep_) return;
    // Dead and removed entries leave only now, when no walk depends on their positions.
    sweep_ = false;
    std::erase_if(animators_, [](const Entry& e) { return e.removed || e.animator == nullptr; });
}

} // namespace engine
