#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"

// Base of every scene singleton (T is the deriving component). Held as a Ref so an instance that
// died with its scene reads as none and the next access finds the new scene's one.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (instance_ == nullptr) instance_ = engine::FindObjectOfType<T>(false);
        return instance_.get();
    }
    static T* GetInstance() { return Instance(); }

protected:
    // Subclasses call this first and stop when IsDuplicate() is true.
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (instance_ == nullptr) {
            instance_ = self;
            return;
        }
        if (instance_.get() != self) {
            duplicate_ = true;
            // At once, so a duplicate never runs a step.
            engine::DestroyImmediate(gameObject());
        }
    }
    // Subclasses call this last.
    void OnDestroy() override {
        if (instance_.get() == static_cast<T*>(this)) instance_.Reset();
    }
    bool IsDuplicate() const { return duplicate_; }

private:
    static inline engine::Ref<T> instance_;
    bool duplicate_ = false;
};
