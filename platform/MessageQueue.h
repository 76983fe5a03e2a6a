#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace platform {

// What the platform side says to the game: the name of a handler of the platform-services
// object and its one text argument.
struct PlatformMessage {
    std::string handler;
    std::string text;
};

// Hands a message to the game. The desktop implementations post through this so that tests can
// put a recorder in its place.
using MessageSender = std::function<void(const std::string& handler, const std::string& text)>;

// The main-thread queue of platform messages, one per engine. Replies wait here until the next
// frame's input phase, as the device's plugin delivers its answers on a later frame; the drain
// then hands them, oldest first, to the dispatcher the platform-services object installs.
// Without a dispatcher they stay queued, so nothing said before the object exists is lost.
// Main thread only.
class MessageQueue final : public engine::EngineModule {
public:
    using Dispatcher = std::function<void(const std::string& handler, const std::string& text)>;

    MessageQueue();

    // The running engine's queue.
    static MessageQueue& Current();
    // Queues on the running engine's queue; logged and dropped when no engine runs.
    static void Post(const std::string& handler, const std::string& text);
    // A sender that posts to the running engine's queue.
    static MessageSender Sender();

    void Enqueue(std::string handler, std::string text);
    void SetDispatcher(Dispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }
    void ClearDispatcher() { dispatcher_ = nullptr; }
    // Delivers what was queued when the drain began; what the handlers post waits for the next.
    void Drain();
    size_t pending() const { return queue_.size(); }

private:
    std::vector<PlatformMessage> queue_;
    Dispatcher dispatcher_;
};

} // namespace platform
