// A fixed number of elements, all bytes zero at first, in memory from
// calloc. The system hands a large block over as pages it zeroes when they
// are first touched, so what a run never uses costs neither time nor
// memory. The show's big buffers are made so: zeroing them in place made
// up a sixth of its start-up.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

template <typename T, size_t N>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the elements are made of zero bytes and freed without their destructors");

public:
    ZeroedArray() : items_(static_cast<T*>(std::calloc(N, sizeof(T))))
    {
        if (!items_)
            throw std::bad_alloc();
    }
    ~ZeroedArray() { std::free(items_); }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }
    T* data() { return items_; }
    const T* data() const { return items_; }
    T* begin() { return items_; }
    T* end() { return items_ + N; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + N; }
    static constexpr size_t size() { return N; }
    static constexpr size_t bytes() { return N * sizeof(T); }

private:
    T* items_;
};
