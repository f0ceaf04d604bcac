// 32-bit fingerprints of DOS names, and the sorted arrays of them that are all a directory's
// index keeps: two names with the same fingerprint only cost a closer look. For the
// directory rooms of this layer only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace platform {

uint32_t Fingerprint(std::string_view text);

// A growing array of fingerprints in pages of its own, so that the pages of a large
// directory go back to the system the moment they are let go, which a heap would keep.
class Fingerprints {
  public:
    Fingerprints() = default;
    Fingerprints(const Fingerprints&) = delete;
    Fingerprints& operator=(const Fingerprints&) = delete;
    Fingerprints(Fingerprints&& other) noexcept { *this = std::move(other); }
    Fingerprints& operator=(Fingerprints&& other) noexcept;
    ~Fingerprints() { Release(); }

    void Add(uint32_t value) {
        if (size_ == capacity_) Resize(std::max(kPageValues, capacity_ * 2));
        data_[size_++] = value;
    }
    // Room for this many values, mapped at once but given pages only as they are written,
    // so that filling it needs no change to the process's memory map: a reader ahead that
    // the kernel put aside while it held the map's lock would keep the screen waiting.
    void Reserve(size_t values);
    // Sorted (a radix sort, a few passes over the values whatever their number), and no
    // room kept beyond them.
    void Sort();
    void Append(const Fingerprints& more) {
        for (uint32_t value : more) Add(value);
    }
    bool Has(uint32_t value) const { return std::binary_search(data_, data_ + size_, value); }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    const uint32_t* begin() const { return data_; }
    const uint32_t* end() const { return data_ + size_; }
    size_t Bytes() const { return capacity_ * sizeof(uint32_t); }

  private:
    static constexpr size_t kPageValues = 4096 / sizeof(uint32_t);

    void Resize(size_t values);
    void Map(size_t values, int flags);
    void Release();

    uint32_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The values of a sorted array that stand in it more than once, each once.
Fingerprints Doubled(const Fingerprints& sorted);

// The claims (sorted) that no entry can be shown under: claimed twice, or a name in the
// directory (sorted) already.
Fingerprints Taken(const Fingerprints& claims, const Fingerprints& names);

}  // namespace platform
