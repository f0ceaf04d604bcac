// 32-bit fingerprints of DOS names, and the sorted arrays of them that are all a directory's
// index keeps: two names with the same fingerprint only cost a closer look. For the
// directory rooms of this layer only.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

uint32_t Fingerprint(std::string_view text);
// A fingerprint of the same text independent of the first, which tells apart two names
// that share the first by chance.
uint32_t SecondFingerprint(std::string_view text);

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
    // Sorted where they lie (a radix sort that needs no second array), and no room kept
    // beyond them. False, the values in some order, when `interrupt` was set on the way.
    bool Sort(const std::atomic<bool>* interrupt = nullptr);
    // Of a sorted array, each value once.
    void Unique();
    // No room kept beyond the values.
    void Fit() { Resize(size_); }
    void Append(const Fingerprints& more) {
        for (uint32_t value : more) Add(value);
    }
    bool Has(uint32_t value) const { return std::binary_search(data_, data_ + size_, value); }
    // How many times a sorted array holds the value.
    size_t Count(uint32_t value) const {
        const auto range = std::equal_range(data_, data_ + size_, value);
        return static_cast<size_t>(range.second - range.first);
    }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    const uint32_t* begin() const { return data_; }
    const uint32_t* end() const { return data_ + size_; }
    // The pages it holds: only those written count, however much room was reserved.
    size_t Bytes() const {
        return std::min(capacity_, (size_ + kPageValues - 1) / kPageValues * kPageValues) *
               sizeof(uint32_t);
    }

  private:
    static constexpr size_t kPageValues = 4096 / sizeof(uint32_t);

    void Resize(size_t values);
    void Map(size_t values, int flags);
    void Release();

    uint32_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The claims (sorted) that no entry can be shown under: claimed twice, or a name in the
// directory (sorted) already. Empty, and false, when `interrupt` was set on the way.
bool Taken(const Fingerprints& claims, const Fingerprints& names, Fingerprints& taken,
           const std::atomic<bool>* interrupt = nullptr);

// Whether a value has been seen before, in some 12 bits a value: "no" is always true, "yes"
// wrong about once in a hundred. It grows as values come (a filter twice the last once
// one fills), so it needs no count in advance. Its pages are its own, as Fingerprints'.
class SeenBefore {
  public:
    explicit SeenBefore(size_t expected);
    SeenBefore(const SeenBefore&) = delete;
    SeenBefore& operator=(const SeenBefore&) = delete;
    SeenBefore(SeenBefore&& other) noexcept { *this = std::move(other); }
    SeenBefore& operator=(SeenBefore&& other) noexcept;
    ~SeenBefore();

    // True when the value may have been added before; adds it.
    bool Add(uint64_t value);
    size_t Bytes() const;

  private:
    struct Filter {
        uint64_t* words = nullptr;  // blocks of eight words, one cache line each
        size_t blocks = 0;
        size_t count = 0;  // values added
    };
    void Grow();
    std::vector<Filter> filters_;
};

}  // namespace platform
