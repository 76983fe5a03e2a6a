#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Pointers by a non-zero 64-bit key, in one flat array: open addressing with linear probing, and
// erasing shifts the run after the erased slot back, so no slot is left marked dead. The physics
// looks up every touching pair every step; this costs one cache line a look-up, no node and no
// allocation per entry, and the slot of a key can be asked of memory ahead of the look-up.
template <class T>
class PhysicsPairTable {
public:
    size_t size() const { return count_; }

    T* Find(uint64_t key) const {
        if (count_ == 0) return nullptr;
        for (size_t i = Home(key);; i = Next(i)) {
            const Slot& s = slots_[i];
            if (s.key == key) return s.value;
            if (s.key == 0) return nullptr;
        }
    }

    // Asks memory for the slot a look-up of `key` starts at.
    void Prefetch(uint64_t key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key)]);
    }

    // A key already held keeps its value; false then.
    bool Insert(uint64_t key, T* value) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        size_t i = Home(key);
        for (; slots_[i].key != 0; i = Next(i))
            if (slots_[i].key == key) return false;
        slots_[i] = {key, value};
        ++count_;
        return true;
    }

    // False when the key isn't held.
    bool Erase(uint64_t key) {
        if (count_ == 0) return false;
        size_t i = Home(key);
        for (; slots_[i].key != key; i = Next(i))
            if (slots_[i].key == 0) return false;
        // Later slots of the run that may sit at i move into it, so every key stays reachable
        // from its home without a gap.
        for (size_t j = Next(i);; j = Next(j)) {
            if (slots_[j].key == 0) break;
            const size_t home = Home(slots_[j].key);
            // Movable when its home is not in the cyclic range (i, j].
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (between) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = {};
        --count_;
        return true;
    }

private:
    struct Slot {
        uint64_t key = 0;
        T* value = nullptr;
    };

    size_t Home(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        const size_t size = old.empty() ? 64 : 2 * old.size();
        slots_.assign(size, Slot{});
        shift_ = 64;
        for (size_t s = size; s > 1; s >>= 1) --shift_;
        count_ = 0;
        for (const Slot& s : old)
            if (s.key != 0) Insert(s.key, s.value);
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    int shift_ = 64;
};

} // namespace engine
