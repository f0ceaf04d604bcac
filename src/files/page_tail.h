// What printing lines one below the other from row 1 leaves on the screen, kept in fixed
// room however long the text: each line wraps at column 80 and the bottom row scrolls, so
// only the last 24 rows stay, with the cursor on the row below them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class PageTail {
  public:
    // Bytes of the line being printed, in as many pieces as the caller reads.
    void Add(std::string_view bytes);
    // Ends the line being printed; an empty line still takes its row.
    void EndLine();
    // Rows completed so far.
    uint64_t Rows() const { return count_; }
    // Writes the rows that stay from row 1 in the current colours, over a screen cleared in
    // them, and puts the cursor below the last.
    void Show() const;

  private:
    static constexpr size_t kColumns = 80;
    static constexpr size_t kKept = 24;

    void PushRow(std::string_view row);

    std::array<std::string, kKept> rows_;  // a ring: row n of the text in rows_[n % kKept]
    uint64_t count_ = 0;
    std::string partial_;  // the row being filled
    bool lineHasText_ = false;
};
