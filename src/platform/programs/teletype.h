// A program's output shown on the screen as a teletype would show it: LF goes to column 1
// of the next row (as a Linux terminal shows it), CR to column 1, BS one column left, TAB
// to the next multiple of 8, long lines wrap and the bottom row scrolls. SGR sequences set
// the colours and attributes as ANSI.SYS does (30-37, 40-47, 90-97; 1 bright, 5 blink,
// 7 reverse as black on grey, 8 conceal as black on black; 0 and 39/49 back to the
// colours current at TeletypeStart, 22, 25, 27, 28 end bright, blink, reverse, conceal);
// other escape sequences and control bytes are dropped. Programs write UTF-8, shown as its CP437
// glyph, or "?" where CP437 has none.
#pragma once

#include <string_view>

namespace platform {

// A program's output begins: no sequence or character half read, its default colours the
// current ones.
void TeletypeStart();

// Shows the bytes at the cursor. A sequence or a character may be split across two calls.
void TeletypeWrite(std::string_view bytes);

}  // namespace platform
