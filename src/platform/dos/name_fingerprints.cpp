// The fingerprints of DOS names and their arrays: the hash, the paged array with its radix
// sort, and the two merges an index is made of (names given twice, aliases taken).
#include "platform/dos/name_fingerprints.h"

#include <sys/mman.h>

#include <array>
#include <new>

namespace platform {

namespace {

constexpr int kRadixBits = 8;
constexpr size_t kRadix = size_t{1} << kRadixBits;
constexpr uint32_t kRadixMask = kRadix - 1;

}  // namespace

uint32_t Fingerprint(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    return h ^ (h >> 16);
}

Fingerprints& Fingerprints::operator=(Fingerprints&& other) noexcept {
    if (this != &other) {
        Release();
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    return *this;
}

void Fingerprints::Reserve(size_t values) {
    if (data_ == nullptr && values > 0) Map(values, MAP_NORESERVE);
}

void Fingerprints::Sort() {
    if (size_ > kPageValues) {
        Fingerprints spare;
        spare.Resize(size_);
        uint32_t* from = data_;
        uint32_t* to = spare.data_;
        for (int shift = 0; shift < 32; shift += kRadixBits) {
            std::array<size_t, kRadix + 1> starts{};
            for (size_t i = 0; i < size_; ++i) ++starts[((from[i] >> shift) & kRadixMask) + 1];
            for (size_t d = 1; d <= kRadix; ++d) starts[d] += starts[d - 1];
            for (size_t i = 0; i < size_; ++i)
                to[starts[(from[i] >> shift) & kRadixMask]++] = from[i];
            std::swap(from, to);
        }
        // An even number of passes leaves the values where they started.
        static_assert((32 / kRadixBits) % 2 == 0);
    } else {
        std::sort(data_, data_ + size_);
    }
    Resize(size_);
}

void Fingerprints::Resize(size_t values) {
    const size_t capacity = (values + kPageValues - 1) / kPageValues * kPageValues;
    if (capacity == capacity_) return;
    if (capacity == 0) {
        Release();
        return;
    }
    if (data_ == nullptr) {
        Map(capacity, 0);
        return;
    }
    void* room =
        mremap(data_, capacity_ * sizeof(uint32_t), capacity * sizeof(uint32_t), MREMAP_MAYMOVE);
    if (room == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<uint32_t*>(room);
    capacity_ = capacity;
}

void Fingerprints::Map(size_t values, int flags) {
    const size_t capacity = (values + kPageValues - 1) / kPageValues * kPageValues;
    void* room = mmap(nullptr, capacity * sizeof(uint32_t), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<uint32_t*>(room);
    capacity_ = capacity;
}

void Fingerprints::Release() {
    if (data_ != nullptr) munmap(data_, capacity_ * sizeof(uint32_t));
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

Fingerprints Doubled(const Fingerprints& sorted) {
    Fingerprints doubled;
    for (const uint32_t* p = sorted.begin(); p != sorted.end();) {
        const uint32_t* q = p + 1;
        while (q != sorted.end() && *q == *p) ++q;
        if (q - p > 1) doubled.Add(*p);
        p = q;
    }
    doubled.Sort();
    return doubled;
}

Fingerprints Taken(const Fingerprints& claims, const Fingerprints& names) {
    Fingerprints taken;
    const uint32_t* name = names.begin();
    for (const uint32_t* p = claims.begin(); p != claims.end();) {
        const uint32_t* q = p + 1;
        while (q != claims.end() && *q == *p) ++q;
        while (name != names.end() && *name < *p) ++name;
        if (q - p > 1 || (name != names.end() && *name == *p)) taken.Add(*p);
        p = q;
    }
    taken.Sort();
    return taken;
}

}  // namespace platform
