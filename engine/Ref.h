#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/Object.h"

namespace engine {

class Component;
template <class T>
T* ComponentAs(Component* c);

// A reference to a scene object or component that may be destroyed. It turns null when its target
// dies, so `ref == nullptr` is the test for "missing or destroyed". T may be an interface that a
// component implements.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {} // NOLINT(google-explicit-constructor)
    Ref(T* p) : ptr_(p) {  // NOLINT(google-explicit-constructor)
        if (p == nullptr) return;
        const Object* obj = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            obj = p;
        } else {
            obj = dynamic_cast<const Object*>(p);
        }
        if (obj != nullptr && obj->liveness()->target != nullptr) {
            token_ = detail::LiveToken(obj->liveness());
        } else {
            ptr_ = nullptr;
        }
    }
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref(const Ref<U>& other) : Ref(other.get()) {} // NOLINT(google-explicit-constructor)

    T* get() const { return token_.alive() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); } // NOLINT(google-explicit-constructor)

    // Refers to the same live target (two dead references are equal: both are none).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Addr()) == static_cast<const void*>(other.Addr());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    // Non-template, so it is preferred over the reversed Ref<U> comparison.
    friend bool operator==(const Ref& r, const T* p) { return r.get() == p; }

    template <class U>
    Ref<U> As() const {
        if (get() == nullptr) return nullptr;
        Object* obj = token_.slot->target;
        if (Component* c = obj->ToComponent()) return Ref<U>(ComponentAs<U>(c));
        return Ref<U>(dynamic_cast<U*>(obj));
    }

    void Reset() {
        token_ = {};
        ptr_ = nullptr;
    }

    // Stable identity for hashing: the liveness slot outlives the target.
    const void* Key() const { return token_.slot; }

    // Address of the whole object, for identity across interface views.
    const Object* Addr() const {
        if (get() == nullptr) return nullptr;
        return token_.slot->target;
    }

private:
    template <class U>
    friend class Ref;

    detail::LiveToken token_;
    T* ptr_ = nullptr;
};

// True for none, and for an object that reports itself equal to none (a destroyed one).
template <class T>
bool IsNull(const Ref<T>& r) {
    return r == nullptr;
}

} // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<const void*>()(r.Key());
    }
};
