// A growable array of plain values (window handles, bytes), free of platform calls.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <new>
#include <type_traits>

// Unlike std::vector it never throws, which the window and dialog procedures that keep such lists need: a growth
// with no memory for it answers false and leaves the array as it was. It also keeps out of every saver the C++
// library's length checks, whose exception types bring the library's strings with them (some 90 KB).
template <typename T>
class PlainArray {
    static_assert(std::is_trivially_copyable<T>::value, "PlainArray holds plain values only");

public:
    PlainArray() = default;
    ~PlainArray() { ::operator delete(items_); }
    PlainArray(const PlainArray&) = delete;
    PlainArray& operator=(const PlainArray&) = delete;
    PlainArray(PlainArray&& other) noexcept : items_(other.items_), size_(other.size_), capacity_(other.capacity_) {
        other.Release();
    }
    PlainArray& operator=(PlainArray&& other) noexcept {
        if (this != &other) {
            ::operator delete(items_);
            items_ = other.items_;
            size_ = other.size_;
            capacity_ = other.capacity_;
            other.Release();
        }
        return *this;
    }

    // Room for at least this many items; false when there is no memory for it (or the size is impossible).
    bool Reserve(size_t capacity) {
        if (capacity <= capacity_)
            return true;
        if (capacity > SIZE_MAX / sizeof(T))
            return false;
        // The C++ allocator's nothrow form, as the framework's other allocations, rather than the C heap: one
        // allocator for all, and the failures of one are the failures of every other.
        T* grown = static_cast<T*>(::operator new(capacity * sizeof(T), std::nothrow));
        if (!grown)
            return false;
        if (size_)
            memcpy(static_cast<void*>(grown), items_, size_ * sizeof(T));
        ::operator delete(items_);
        items_ = grown;
        capacity_ = capacity;
        return true;
    }
    // This many items: new ones are zero, and a smaller size keeps the first ones. False as Reserve.
    bool Resize(size_t size) {
        if (!Reserve(size))
            return false;
        if (size > size_)
            memset(static_cast<void*>(items_ + size_), 0, (size - size_) * sizeof(T));
        size_ = size;
        return true;
    }
    // The same items as the other array; false as Reserve, the items then as they were.
    bool CopyFrom(const PlainArray& other) {
        if (!Reserve(other.size_))
            return false;
        if (other.size_)
            memcpy(static_cast<void*>(items_), other.items_, other.size_ * sizeof(T));
        size_ = other.size_;
        return true;
    }
    bool Append(const T& item) {
        if (size_ == capacity_ && !Reserve(capacity_ < 4 ? 4 : capacity_ * 2))
            return false;
        items_[size_++] = item;
        return true;
    }
    // Takes out one item; those after it move up.
    void RemoveAt(size_t index) {
        if (index >= size_)
            return;
        memmove(static_cast<void*>(items_ + index), items_ + index + 1, (size_ - index - 1) * sizeof(T));
        --size_;
    }
    void Clear() { size_ = 0; }

    size_t Size() const { return size_; }
    T* Data() { return items_; }
    const T* Data() const { return items_; }
    T& operator[](size_t index) { return items_[index]; }
    const T& operator[](size_t index) const { return items_[index]; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }

private:
    void Release() {
        items_ = nullptr;
        size_ = 0;
        capacity_ = 0;
    }

    T* items_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
