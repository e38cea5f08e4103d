// Terminal input to DOS key codes: a pure function over the bytes a terminal sends.
//
// A key code is what key_read returns: an ordinary key is its code page 437 character code, an
// extended key its PC scan code times 256 (Up 0x4800, Alt-X 0x2D00). The decoder knows the
// sequences of xterm, rxvt, the Linux console, screen and tmux:
//   cursor keys     CSI A-D, SS3 A-D; with a Ctrl modifier (CSI 1;5A, rxvt SS3 a-d) Ctrl-arrows
//   Home / End      CSI H / F, SS3 H / F, CSI 1~ / 4~, CSI 7~ / 8~ (rxvt)
//   Ctrl-Home/End   CSI 1;5H / 1;5F, CSI 1;5~ / 4;5~, rxvt CSI 7^ / 8^
//   PgUp PgDn Ins Del  CSI 5~ 6~ 2~ 3~ (Ctrl forms give the DOS Ctrl codes)
//   F1-F12          SS3 P-S, CSI 11~-24~, Linux console CSI [A-[E
//   Shift-Tab       CSI Z
//   Alt-letter      Esc and the letter (either case) -> scan code x 256; Alt-digit likewise
//   Enter           CR or LF -> 13;  Backspace 0x7F or 0x08 -> 8;  Tab 9
//   Esc             a lone Esc, decided once no further byte follows within the wait
//   control keys    their codes (Ctrl-C 3, Ctrl-S 19, ...); Ctrl-@ (NUL) -> 0x0300 as on the PC
//   UTF-8           a character that code page 437 has (£ -> 0x9C, é -> 0x82) becomes that
//                   byte; other characters are refused (kRefused) and malformed UTF-8 is dropped
// Any other escape sequence (an unknown key, a mouse or terminal report) is swallowed whole: its
// bytes never arrive as characters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace toolkit {

// How long the terminal back end waits for the rest of a sequence (and to tell a lone Esc from an
// Alt-key), in milliseconds.
constexpr int kKeySequenceWaitMs = 50;

enum class DecodeStatus {
    kKey,       // a key was decoded: `key` holds its code
    kNeedMore,  // the bytes are the start of a sequence: wait for more (only if more may follow)
    kDropped,   // `consumed` bytes make no key (an unknown sequence, malformed UTF-8)
    kRefused,   // `consumed` bytes are a typed character code page 437 lacks: refused with a bell,
                // as a character the field does not allow
};

struct DecodeResult {
    DecodeStatus status;
    int key;          // the key code for kKey, else 0
    size_t consumed;  // bytes used from the start of the input (0 for kNeedMore)
};

// Decodes the first key of bytes[0..n). `more_may_follow` says whether further bytes may still
// arrive to complete a sequence (the back end passes false once the wait has passed with nothing
// new); with false the result is never kNeedMore: a lone Esc is Esc, an unfinished sequence is
// dropped. REQUIRES: n > 0 or more_may_follow (n == 0 gives kNeedMore, or kDropped of nothing).
DecodeResult decode_key(const uint8_t* bytes, size_t n, bool more_may_follow);

// The Alt-key code of a letter or digit (Alt-A 0x1E00, Alt-1 0x7800), or 0 for other characters.
int alt_key_code(uint8_t ch);

}  // namespace toolkit
