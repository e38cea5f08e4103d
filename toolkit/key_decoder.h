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
//   Alt-letter      Esc and the letter (either case) in one read -> scan code x 256; Alt-digit
//                   likewise
//   Enter           CR or LF -> 13;  Backspace 0x7F or 0x08 -> 8;  Tab 9
//   Esc             an Esc that ends its read, or that neither a letter, a digit, '[' nor 'O'
//                   follows in its read (another Esc, a control key: that key comes next)
//   control keys    their codes (Ctrl-C 3, Ctrl-S 19, ...); Ctrl-@ (NUL) -> 0x0300 as on the PC
//   UTF-8           a character that code page 437 has (£ -> 0x9C, é -> 0x82) becomes that
//                   byte; other characters are refused (kRefused) and malformed UTF-8 is dropped
// Any other escape sequence (an unknown key, a mouse or terminal report) is swallowed whole: its
// bytes never arrive as characters.
//
// Esc and the read it came in. A terminal sends a key in one write, so an Alt-key (Esc and the
// letter) or a cursor key (ESC [ A) reaches the program in one read, while Esc pressed and then
// another key are two writes. So an Esc is joined to what follows it only when the next byte
// came in the same read:
//   "\x1b" "n" in one read               Alt-N
//   "\x1b" then "n" in a later read      Esc, then 'n'
//   "\x1b" then "[A" in a later read     Esc, '[', 'A': the Esc ended its read, so it is Esc
//   "\x1b[" then "A" in a later read     Up: a sequence begun in one read (ESC with '[' or 'O')
//                                       is completed from later reads within the wait, as a
//                                       slow line may split a long sequence
// An Esc that ends its read is therefore decided at once, without waiting. Only a begun sequence
// (or the first bytes of a UTF-8 character) waits kKeySequenceWaitMs for the rest. Reads can
// still run together where the program falls behind its input (Esc and a key both waiting when
// it next reads); nothing in the bytes tells those from an Alt-key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace toolkit {

// How long the terminal back end waits for the rest of a begun sequence, in milliseconds.
constexpr int kKeySequenceWaitMs = 50;

// As decode_key's `first_read`: the read that brought the first byte has not been seen to end
// (it filled the space it was given), so bytes still to come belong to it.
constexpr size_t kReadGoesOn = SIZE_MAX;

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

// Decodes the first key of bytes[0..n). bytes[0..first_read) came in one read with bytes[0],
// bytes[first_read..n) in later reads: first_read >= 1, and >= n when all came together
// (kReadGoesOn when that read may still go on). `more_may_follow` says whether further bytes may
// still arrive to complete a sequence (the back end passes false once the wait has passed with
// nothing new); with false the result is never kNeedMore: a lone Esc is Esc, an unfinished
// sequence is dropped. REQUIRES: n > 0 or more_may_follow (n == 0 gives kNeedMore, or kDropped of
// nothing).
DecodeResult decode_key(const uint8_t* bytes, size_t n, size_t first_read, bool more_may_follow);

// The bytes read from a terminal and not yet decoded, with where each read ended: the terminal
// back end reads into space() and takes keys out with next(), so the rule above about reads is
// kept here, apart from the terminal.
class KeyInput {
  public:
    static constexpr size_t kCapacity = 256;  // longer than any sequence

    // Where the next read goes, and how much it may take.
    uint8_t* space() { return bytes_ + n_; }
    size_t space_left() const { return kCapacity - n_; }
    // Records a read of n bytes into space(). A read that took all of space_left() may have left
    // bytes of the same write waiting: what is read next belongs to it. REQUIRES: n <=
    // space_left().
    void add_read(size_t n);

    // Decodes the first key and takes its bytes away (all but kNeedMore take some; see
    // decode_key for more_may_follow).
    DecodeResult next(bool more_may_follow);

    bool empty() const { return n_ == 0; }
    bool full() const { return n_ == kCapacity; }
    // Forgets every byte not decoded yet.
    void clear() {
        n_ = 0;
        read_ends_n_ = 0;
    }

  private:
    uint8_t bytes_[kCapacity];
    size_t n_ = 0;
    // Offsets in bytes_ just after each read's end, ascending; a read that may go on has none.
    size_t read_ends_[kCapacity];
    size_t read_ends_n_ = 0;
};

// The Alt-key code of a letter or digit (Alt-A 0x1E00, Alt-1 0x7800), or 0 for other characters.
int alt_key_code(uint8_t ch);

}  // namespace toolkit
