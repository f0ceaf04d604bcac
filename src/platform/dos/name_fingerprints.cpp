// The fingerprints of DOS names and their arrays: the hashes, the paged array with its radix
// sort in place, the merge that finds the aliases taken, and the filter of values seen.
#include "platform/dos/name_fingerprints.h"

#include <sys/mman.h>

#include <array>
#include <new>

namespace platform {

namespace {

constexpr int kRadixBits = 8;
constexpr size_t kRadix = size_t{1} << kRadixBits;
constexpr uint32_t kRadixMask = kRadix - 1;
// Below this many values a bucket is sorted by comparison.
constexpr size_t kSmallBucket = 64;
// Values moved between two looks at the interrupt.
constexpr size_t kInterruptEvery = 4096;
// A bucket of at most this many values is sorted through a spare of its own size.
constexpr size_t kLargestSpare = 16384;

uint32_t Mixed32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    return h ^ (h >> 16);
}

uint64_t Mixed64(uint64_t h) {
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

bool Interrupted(const std::atomic<bool>* interrupt) {
    return interrupt != nullptr && interrupt->load(std::memory_order_relaxed);
}

// A bucket by its lower digits (below `shift`) through a spare as large as the bucket,
// least significant digit first: a bucket is small enough to stay in the cache.
void SortSmallBucket(uint32_t* values, size_t size, int shift, std::vector<uint32_t>& spare) {
    if (size <= kSmallBucket) {
        std::sort(values, values + size);
        return;
    }
    spare.resize(size);
    uint32_t* from = values;
    uint32_t* to = spare.data();
    for (int digit = 0; digit < shift; digit += kRadixBits) {
        std::array<size_t, kRadix + 1> starts{};
        for (size_t i = 0; i < size; ++i) ++starts[((from[i] >> digit) & kRadixMask) + 1];
        for (size_t d = 1; d <= kRadix; ++d) starts[d] += starts[d - 1];
        for (size_t i = 0; i < size; ++i) to[starts[(from[i] >> digit) & kRadixMask]++] = from[i];
        std::swap(from, to);
    }
    if (from != values) std::copy(from, from + size, values);
}

// Most significant digit first, each bucket's values swapped into place (no second
// array), then each bucket by the next digits: a small one through a spare of its size.
bool FlagSort(uint32_t* values, size_t size, int shift, std::vector<uint32_t>& spare,
              const std::atomic<bool>* interrupt) {
    if (size <= kSmallBucket) {
        std::sort(values, values + size);
        return true;
    }
    auto digit = [shift](uint32_t v) { return (v >> shift) & kRadixMask; };
    std::array<size_t, kRadix + 1> starts{};
    for (size_t i = 0; i < size; ++i) ++starts[digit(values[i]) + 1];
    for (size_t d = 1; d <= kRadix; ++d) starts[d] += starts[d - 1];
    std::array<size_t, kRadix> next{};
    std::copy(starts.begin(), starts.end() - 1, next.begin());
    size_t moved = 0;
    for (size_t bucket = 0; bucket < kRadix; ++bucket) {
        while (next[bucket] < starts[bucket + 1]) {
            uint32_t value = values[next[bucket]];
            for (size_t d = digit(value); d != bucket; d = digit(value)) {
                std::swap(value, values[next[d]++]);
                ++moved;
            }
            values[next[bucket]++] = value;
            if (++moved >= kInterruptEvery) {
                if (Interrupted(interrupt)) return false;
                moved = 0;
            }
        }
    }
    if (shift == 0) return true;
    for (size_t bucket = 0; bucket < kRadix; ++bucket) {
        uint32_t* const first = values + starts[bucket];
        const size_t count = starts[bucket + 1] - starts[bucket];
        if (count <= kLargestSpare) {
            SortSmallBucket(first, count, shift, spare);
        } else if (!FlagSort(first, count, shift - kRadixBits, spare, interrupt)) {
            return false;
        }
        if (Interrupted(interrupt)) return false;
    }
    return true;
}

}  // namespace

uint32_t Fingerprint(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return Mixed32(h);
}

uint32_t SecondFingerprint(std::string_view text) {
    uint64_t h = 0x84222325CBF29CE4ull;
    for (char c : text) {
        h = (h ^ static_cast<uint8_t>(c)) * 0x00000100000001B3ull;
    }
    return static_cast<uint32_t>(Mixed64(h) >> 32);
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

bool Fingerprints::Sort(const std::atomic<bool>* interrupt) {
    std::vector<uint32_t> spare;
    if (!FlagSort(data_, size_, 32 - kRadixBits, spare, interrupt)) return false;
    Resize(size_);
    return true;
}

void Fingerprints::Unique() {
    size_ = static_cast<size_t>(std::unique(data_, data_ + size_) - data_);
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

bool Taken(const Fingerprints& claims, const Fingerprints& names, Fingerprints& taken,
           const std::atomic<bool>* interrupt) {
    taken = Fingerprints();
    const uint32_t* name = names.begin();
    size_t seen = 0;
    for (const uint32_t* p = claims.begin(); p != claims.end();) {
        const uint32_t* q = p + 1;
        while (q != claims.end() && *q == *p) ++q;
        while (name != names.end() && *name < *p) ++name;
        if (q - p > 1 || (name != names.end() && *name == *p)) taken.Add(*p);
        p = q;
        if (++seen % kInterruptEvery == 0 && Interrupted(interrupt)) {
            taken = Fingerprints();
            return false;
        }
    }
    // In order already, as the claims were.
    taken.Fit();
    return true;
}

namespace {

constexpr size_t kBlockWords = 8;
constexpr size_t kBlockBits = kBlockWords * 64;
constexpr size_t kBitsPerValue = 12;
constexpr int kBitsSet = 7;
constexpr size_t kLeastValues = 4096;

}  // namespace

SeenBefore::SeenBefore(size_t expected) {
    Filter first;
    first.blocks = std::max(expected, kLeastValues) * kBitsPerValue / kBlockBits + 1;
    void* room = mmap(nullptr, first.blocks * kBlockWords * sizeof(uint64_t),
                      PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    first.words = static_cast<uint64_t*>(room);
    filters_.push_back(first);
}

SeenBefore& SeenBefore::operator=(SeenBefore&& other) noexcept {
    if (this != &other) std::swap(filters_, other.filters_);
    return *this;
}

SeenBefore::~SeenBefore() {
    for (const Filter& f : filters_) munmap(f.words, f.blocks * kBlockWords * sizeof(uint64_t));
}

void SeenBefore::Grow() {
    Filter next;
    next.blocks = filters_.back().blocks * 2;
    void* room = mmap(nullptr, next.blocks * kBlockWords * sizeof(uint64_t), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    next.words = static_cast<uint64_t*>(room);
    filters_.push_back(next);
}

bool SeenBefore::Add(uint64_t value) {
    const uint64_t where = Mixed64(value);
    const uint64_t bits = Mixed64(value ^ 0x9E3779B97F4A7C15ull);
    auto test = [&](const Filter& f, bool set) {
        uint64_t* block = f.words + static_cast<size_t>(
                                        (static_cast<unsigned __int128>(where) * f.blocks) >> 64) *
                                        kBlockWords;
        bool all = true;
        for (int k = 0; k < kBitsSet; ++k) {
            const auto bit = static_cast<size_t>(bits >> (k * 9)) & (kBlockBits - 1);
            const uint64_t mask = uint64_t{1} << (bit & 63);
            all = all && (block[bit >> 6] & mask) != 0;
            if (set) block[bit >> 6] |= mask;
        }
        return all;
    };
    bool seen = false;
    for (size_t i = 0; i + 1 < filters_.size() && !seen; ++i) seen = test(filters_[i], false);
    Filter& last = filters_.back();
    seen = test(last, true) || seen;
    if (++last.count * kBitsPerValue > last.blocks * kBlockBits) Grow();
    return seen;
}

size_t SeenBefore::Bytes() const {
    size_t bytes = 0;
    for (const Filter& f : filters_) bytes += f.blocks * kBlockWords * sizeof(uint64_t);
    return bytes;
}

}  // namespace platform
