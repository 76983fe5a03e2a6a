#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

// Identifies a handler added as a plain function object, for removal.
using HandlerId = uint64_t;

// A multicast delegate. Handlers run in the order they were added; adding one twice makes it run
// twice; Remove takes out the last equal one; Raise walks the list as it was when the raise began,
// so handlers added or removed by a handler take effect from the next raise. A handler is a member
// function of an owner (identified by both); one whose owner has been destroyed never runs.
template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class C, class... P>
    void Add(C* owner, void (C::*method)(P...)) {
        Handler h = MakeMemberHandler(owner, method);
        h.call = [owner, method](Args... args) { (owner->*method)(args...); };
        Push(std::move(h));
    }
    template <class C, class... P>
    void Remove(C* owner, void (C::*method)(P...)) {
        RemoveLast(MakeMemberHandler(owner, method));
    }

    void Add(void (*fn)(Args...)) {
        Handler h = MakeFunctionHandler(fn);
        h.call = fn;
        Push(std::move(h));
    }
    void Remove(void (*fn)(Args...)) { RemoveLast(MakeFunctionHandler(fn)); }

    // A function object handler; keep the id to remove it. With an owner, it never runs after
    // the owner has been destroyed.
    HandlerId AddListener(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        Handler h;
        h.listenerId = ++NextListenerId();
        if (owner != nullptr) h.liveness = detail::LiveToken(owner->liveness());
        h.call = std::move(fn);
        HandlerId id = h.listenerId;
        Push(std::move(h));
        return id;
    }
    void RemoveListener(HandlerId id) {
        Handler key;
        key.listenerId = id;
        RemoveLast(key);
    }

    void Raise(Args... args) const {
        std::shared_ptr<const std::vector<Handler>> snapshot = list_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) {
            if (!h.Alive()) continue;
            h.call(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    // Back to the empty handler.
    void Reset() { list_.reset(); }
    bool empty() const { return !list_ || list_->empty(); }
    size_t count() const { return list_ ? list_->size() : 0; }

private:
    struct Handler {
        std::function<void(Args...)> call;
        const void* owner = nullptr;
        const std::type_info* methodType = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        HandlerId listenerId = 0;
        detail::LiveToken liveness; // of the owner, when it is an object
        std::weak_ptr<RoutineOwner> plainOwner;
        bool hasPlainOwner = false;

        bool Alive() const {
            if (liveness.slot != nullptr && !liveness.alive()) return false;
            if (hasPlainOwner && plainOwner.expired()) return false;
            return true;
        }
        bool SameAs(const Handler& o) const {
            if (listenerId != 0 || o.listenerId != 0) return listenerId == o.listenerId;
            return owner == o.owner && methodType == o.methodType && method == o.method;
        }
    };

    static HandlerId& NextListenerId() {
        static HandlerId next = 0;
        return next;
    }

    template <class C, class M>
    static Handler MakeMemberHandler(C* owner, M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large");
        Handler h;
        h.owner = static_cast<const void*>(owner);
        h.methodType = &typeid(M);
        std::memcpy(h.method.data(), &method, sizeof(M));
        if constexpr (std::is_base_of_v<Object, C>) {
            if (owner != nullptr) h.liveness = detail::LiveToken(owner->liveness());
        } else if constexpr (std::is_base_of_v<RoutineOwner, C>) {
            if (owner != nullptr) {
                h.plainOwner = owner->weak_from_this();
                h.hasPlainOwner = !h.plainOwner.expired();
            }
        }
        return h;
    }
    static Handler MakeFunctionHandler(void (*fn)(Args...)) {
        Handler h;
        h.methodType = &typeid(fn);
        std::memcpy(h.method.data(), &fn, sizeof(fn));
        return h;
    }

    // The list to change: the shared one itself unless a raise is walking it, else a copy that
    // later changes reuse. So adding is amortised constant time, and a raise copies at most once.
    std::vector<Handler>& Writable() {
        if (!list_ || list_.use_count() > 1)
            list_ = list_ ? std::make_shared<std::vector<Handler>>(*list_)
                          : std::make_shared<std::vector<Handler>>();
        return *list_;
    }
    void Push(Handler h) { Writable().push_back(std::move(h)); }
    void RemoveLast(const Handler& key) {
        if (!list_) return;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i].SameAs(key)) {
                std::vector<Handler>& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    // Shared with the raises walking it.
    std::shared_ptr<std::vector<Handler>> list_;
};

} // namespace engine
