/*
 * Keeps a count per element in a hash map, with a running total beside it. The enumerator repeats
 * each element by its count, and the range-for iterator wraps that enumerator. Both point into the
 * set's own map, so the set must outlive them and must not be changed during a walk. Elements come
 * in the map's unspecified order. T needs a hash, equality, a default value and copying.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <unordered_map>

// A multiset: every element with its number of occurrences.
template <class T>
class MultiHashSet {
    using Map = std::unordered_map<T, int32_t>;

public:
    // Walks every element as many times as its count, occurrences of one element together.
    class MultiHashSetEnumerator {
    public:
        explicit MultiHashSetEnumerator(const Map* map) : map_(map) { Reset(); }
        bool MoveNext() {
            // The first step only moves to the first element, so MoveNext must be called before
            // Current. For counts a:2 and b:1, in that map order, the calls land on a, a, b and
            // then return false. Past the end the position no longer moves, so further calls keep
            // returning false.
            if (!started_) {
                started_ = true;
                parentEnumerator_ = map_->begin();
                currentElementNbr_ = 0;
            } else if (valid_ && ++currentElementNbr_ >= parentEnumerator_->second) {
                ++parentEnumerator_;
                currentElementNbr_ = 0;
            }
            valid_ = parentEnumerator_ != map_->end();
            return valid_;
        }
        // The default value before the first step and after the end.
        T Current() const { return valid_ ? parentEnumerator_->first : T{}; }
        void Reset() {
            // Parks at the end with started_ false, so the next MoveNext begins again from the
            // first element.
            parentEnumerator_ = map_->end();
            currentElementNbr_ = 0;
            valid_ = false;
            started_ = false;
        }
        void Dispose() {}

    private:
        const Map* map_;
        typename Map::const_iterator parentEnumerator_;
        int32_t currentElementNbr_ = 0;
        bool valid_ = false;
        bool started_ = false;
    };

    // For range-for.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        Iterator() = default;
        // Takes the first step at once, so that begin() can be dereferenced and an empty set's
        // begin() already equals end().
        explicit Iterator(const Map* map) : e_(MultiHashSetEnumerator(map)) { Advance(); }
        const T& operator*() const { return current_; }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        // Equal only when both are finished. Two iterators still walking never compare equal, even
        // at the same element, so this serves only to test against end().
        bool operator==(const Iterator& o) const { return done_ == o.done_ && done_; }

    private:
        void Advance() {
            // A default-made iterator holds no enumerator, so end() must never be advanced.
            done_ = !e_->MoveNext();
            current_ = done_ ? T{} : e_->Current();
        }
        std::optional<MultiHashSetEnumerator> e_;
        T current_{};
        bool done_ = true;
    };

    // Counts occurrences, not distinct elements: a, a, b gives 3.
    int32_t Count() const { return count_; }

    void Add(const T& element) {
        // A new element starts at 0 in the map and so becomes 1.
        ++multiSet_[element];
        ++count_;
    }
    void Remove(const T& element) {
        auto it = multiSet_.find(element);
        // Removing an absent element must leave the total alone.
        if (it == multiSet_.end()) return;
        // Takes away one occurrence. An entry at 0 is erased, because Contains tests only for the
        // key and the enumerator would still visit an entry with count 0 once.
        if (--it->second == 0) multiSet_.erase(it);
        --count_;
    }
    bool Contains(const T& element) const { return multiSet_.contains(element); }
    void Clear() {
        multiSet_.clear();
        count_ = 0;
    }

    MultiHashSetEnumerator GetEnumerator() const { return MultiHashSetEnumerator(&multiSet_); }
    Iterator begin() const { return Iterator(&multiSet_); }
    Iterator end() const { return Iterator(); }

private:
    Map multiSet_;
    // The sum of all counts in multiSet_; every change to the map must change it too.
    int32_t count_ = 0;
};
