#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Lists lent to a call for its own use and given back, emptied, on the way out, so that the next
// call reuses their memory. A call made from inside the one that holds a list (a callback that
// comes back) is lent a list of its own, one for each depth. One per call site: the engine runs
// on one thread.
template <class T>
class ScratchLists {
public:
    class Lease {
    public:
        explicit Lease(ScratchLists& lists) : lists_(lists), list_(lists.Lend()) {}
        ~Lease() {
            list_.clear();
            --lists_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::vector<T>& list() const { return list_; }

    private:
        ScratchLists& lists_;
        std::vector<T>& list_;
    };

private:
    std::vector<T>& Lend() {
        if (depth_ == lists_.size()) lists_.push_back(std::make_unique<std::vector<T>>());
        return *lists_[depth_++];
    }

    // Each list on the heap, so that one lent stays where it is while a deeper call adds another.
    std::vector<std::unique_ptr<std::vector<T>>> lists_;
    size_t depth_ = 0;
};

} // namespace engine
