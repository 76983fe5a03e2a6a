#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A set of instance ids (never zero) in one flat table: linear probing, and an erase that moves
// the entries after it back, so the table holds no tombstones. For sets that thousands of pooled
// objects join and leave every frame: an insert or erase asks for no memory once the table has
// grown, where a node set allocates and frees one node each.
class IdSet {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    bool contains(int32_t id) const {
        if (id == 0 || slots_.empty()) return false;
        for (size_t i = Home(id);; i = Next(i)) {
            if (slots_[i] == id) return true;
            if (slots_[i] == 0) return false;
        }
    }

    // False when the id was in already (or is zero).
    bool insert(int32_t id) {
        if (id == 0) return false;
        // At most half full, so a probe ends soon.
        if (2 * (size_ + 1) > slots_.size()) Grow();
        size_t i = Home(id);
        for (; slots_[i] != 0; i = Next(i))
            if (slots_[i] == id) return false;
        slots_[i] = id;
        ++size_;
        return true;
    }

    // False when the id was not in.
    bool erase(int32_t id) {
        if (id == 0 || slots_.empty()) return false;
        size_t hole = Home(id);
        for (; slots_[hole] != id; hole = Next(hole))
            if (slots_[hole] == 0) return false;
        // Each entry after the hole in its run moves into it unless the hole lies before its
        // home, where a look-up starting at its home would no longer reach it.
        for (size_t i = Next(hole); slots_[i] != 0; i = Next(i)) {
            const size_t home = Home(slots_[i]);
            const bool homeInGap =
                hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (homeInGap) continue;
            slots_[hole] = slots_[i];
            hole = i;
        }
        slots_[hole] = 0;
        --size_;
        return true;
    }

private:
    size_t Home(int32_t id) const {
        // Fibonacci hashing: ids handed out in a row land far apart.
        const uint32_t h = static_cast<uint32_t>(id) * 2654435769u;
        return static_cast<size_t>(h >> shift_);
    }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

    void Grow() {
        std::vector<int32_t> old;
        old.swap(slots_);
        const size_t capacity = old.empty() ? 16 : 2 * old.size();
        slots_.assign(capacity, 0);
        shift_ = 32;
        for (size_t c = capacity; c > 1; c >>= 1) --shift_;
        size_ = 0;
        for (const int32_t id : old)
            if (id != 0) insert(id);
    }

    // A power of two long; zero marks a free slot.
    std::vector<int32_t> slots_;
    size_t size_ = 0;
    // 32 less the table's bits: the hash's top bits pick the home slot.
    int shift_ = 32;
};

} // namespace engine
