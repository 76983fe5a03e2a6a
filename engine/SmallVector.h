#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>

namespace engine {

// A short array of plain values kept inside its owner while it holds up to N of them, and on the
// heap beyond that. For the few keys of a curve or the few moves of a bird, read every frame: the
// owner's own lines hold them, with no second pointer to follow.
template <class T, size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);

public:
    SmallVector() = default;
    SmallVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    SmallVector(const SmallVector& other) { assign(other.begin(), other.end()); }
    SmallVector& operator=(const SmallVector& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    SmallVector& operator=(std::initializer_list<T> values) {
        assign(values.begin(), values.end());
        return *this;
    }
    ~SmallVector() = default;

    T* data() { return size_ <= N ? inline_ : heap_.get(); }
    const T* data() const { return size_ <= N ? inline_ : heap_.get(); }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    void clear() { Resize(0); }
    void resize(size_t n) {
        const size_t old = size_;
        Resize(n);
        std::fill(begin() + std::min(old, n), end(), T{});
    }
    template <std::input_iterator It>
    void assign(It first, It last) {
        // A copy first: the source may lie in this array.
        SmallVector copy;
        copy.Resize(static_cast<size_t>(std::distance(first, last)));
        std::copy(first, last, copy.begin());
        Swap(copy);
    }
    void assign(size_t n, const T& value) {
        const T copy = value; // it may lie in this array
        Resize(0);
        Resize(n);
        std::fill(begin(), end(), copy);
    }
    void push_back(const T& value) { insert(end(), value); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        push_back(T(std::forward<Args>(args)...));
        return back();
    }
    // Inserts before `at` and returns where the value went.
    T* insert(const T* at, const T& value) {
        const auto index = static_cast<size_t>(at - begin());
        const T copy = value; // it may lie in this array
        Resize(size_ + 1);
        T* d = data();
        std::copy_backward(d + index, d + size_ - 1, d + size_);
        d[index] = copy;
        return d + index;
    }

private:
    // Keeps the first min(size, n) values, moving them between the two places as needed.
    void Resize(size_t n) {
        if (n <= N) {
            if (size_ > N) std::copy_n(heap_.get(), n, inline_);
            heap_.reset();
            capacity_ = 0;
        } else if (n > capacity_) {
            const size_t capacity = std::max<size_t>(n, 2 * size_t{capacity_});
            std::unique_ptr<T[]> grown(new T[capacity]);
            std::copy_n(data(), std::min<size_t>(size_, n), grown.get());
            heap_ = std::move(grown);
            capacity_ = static_cast<uint32_t>(capacity);
        }
        size_ = static_cast<uint32_t>(n);
    }
    void Swap(SmallVector& other) {
        std::swap(inline_, other.inline_);
        std::swap(heap_, other.heap_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    // The size first: reading it and the first values takes one line.
    uint32_t size_ = 0;
    uint32_t capacity_ = 0; // of heap_
    T inline_[N] = {};
    std::unique_ptr<T[]> heap_;
};

} // namespace engine
