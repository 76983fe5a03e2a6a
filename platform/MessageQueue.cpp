#include "platform/MessageQueue.h"

#include "engine/Debug.h"

namespace platform {

MessageQueue::MessageQueue() {
    // The module lives as long as its engine, so the hook never outlives it.
    engine::Engine::Get().AddHook(engine::FramePhase::Input, [this] { Drain(); });
}

MessageQueue& MessageQueue::Current() { return engine::Engine::Get().GetModule<MessageQueue>(); }

void MessageQueue::Post(const std::string& handler, const std::string& text) {
    if (!engine::Engine::Exists()) {
        engine::Debug::LogWarning("Platform message " + handler + " dropped: no engine runs");
        return;
    }
    Current().Enqueue(handler, text);
}

MessageSender MessageQueue::Sender() {
    return [](const std::string& handler, const std::string& text) { Post(handler, text); };
}

void MessageQueue::Enqueue(std::string handler, std::string text) {
    queue_.push_back(PlatformMessage{std::move(handler), std::move(text)});
}

void MessageQueue::Drain() {
    if (!dispatcher_ || queue_.empty()) return;
    std::vector<PlatformMessage> batch;
    batch.swap(queue_);
    for (size_t i = 0; i < batch.size(); ++i) {
        if (!dispatcher_) {
            // The object went away mid-drain: keep the rest, in order, for its successor.
            queue_.insert(queue_.begin(), batch.begin() + static_cast<std::ptrdiff_t>(i),
                          batch.end());
            return;
        }
        Dispatcher d = dispatcher_; // a handler may replace the dispatcher
        d(batch[i].handler, batch[i].text);
    }
}

} // namespace platform
