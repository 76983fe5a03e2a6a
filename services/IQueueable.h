#pragma once

namespace MarrowgateUtils {

// A full-screen pamphlet that waits its turn in a queue: only the newest queued one shows.
class IQueueable {
public:
    virtual ~IQueueable() = default;
    virtual void Hide() = 0;
    virtual void Show() = 0;
};

} // namespace MarrowgateUtils
