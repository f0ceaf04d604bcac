#include "files/page_tail.h"

#include <algorithm>

#include "platform/console/screen.h"
#include "ui/screen_kit.h"

void PageTail::PushRow(std::string_view row) {
    rows_[count_ % kKept].assign(row);
    ++count_;
}

void PageTail::Add(std::string_view bytes) {
    if (bytes.empty()) return;
    lineHasText_ = true;
    const size_t room = kColumns - partial_.size();
    if (bytes.size() < room) {
        partial_.append(bytes);
        return;
    }
    partial_.append(bytes.substr(0, room));
    PushRow(partial_);
    partial_.clear();
    bytes.remove_prefix(room);
    // Of the whole rows that follow, only the last kKept can stay; the ones before them
    // are counted, never copied (all of the ring is written again below).
    size_t whole = bytes.size() / kColumns;
    if (whole > kKept) {
        const size_t skipped = whole - kKept;
        count_ += skipped;
        bytes.remove_prefix(skipped * kColumns);
        whole = kKept;
    }
    for (size_t i = 0; i < whole; ++i) {
        PushRow(bytes.substr(0, kColumns));
        bytes.remove_prefix(kColumns);
    }
    partial_.assign(bytes);
}

void PageTail::EndLine() {
    // A line that filled its last row to column 80 has already moved on to the next.
    if (!partial_.empty() || !lineHasText_) PushRow(partial_);
    partial_.clear();
    lineHasText_ = false;
}

void PageTail::Show() const {
    platform::ClearScreen();
    const uint64_t shown = std::min<uint64_t>(count_, kKept);
    for (uint64_t k = 0; k < shown; ++k) {
        PrintAt(static_cast<int>(k) + 1, 1, rows_[(count_ - shown + k) % kKept]);
    }
    platform::Locate(static_cast<int>(shown) + 1, 1);
}
