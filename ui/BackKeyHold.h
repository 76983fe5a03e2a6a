#pragma once

#include <functional>
#include <memory>

// Holds the device back key for an overlay or a screen while it is up and gives it back to
// whoever held it before. The platform frees the key before it runs the holder's action, so the
// action takes it again first: a second press reaches the same holder.
class BackKeyHold final {
public:
    // Takes the key over from its current holder; taking it again first gives it back.
    void Take(std::function<void()> onBack);
    // Gives the key back to the holder before; nothing when not held.
    void Release();
    bool IsHeld() const { return action_ != nullptr; }

private:
    static std::function<void()> Registered(std::weak_ptr<std::function<void()>> action);

    std::shared_ptr<std::function<void()>> action_;
    std::function<void()> previous_;
};
