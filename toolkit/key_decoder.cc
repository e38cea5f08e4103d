#include "toolkit/key_decoder.h"

#include <cstring>

#include "toolkit/cp437.h"
#include "toolkit/keys.h"

namespace toolkit {

namespace {

// Longest escape sequence looked at; anything longer is dropped rather than waited for.
constexpr size_t kLongestSequence = 32;

DecodeResult key(int code, size_t consumed) {
    return {DecodeStatus::kKey, code, consumed};
}
DecodeResult dropped(size_t consumed) {
    return {DecodeStatus::kDropped, 0, consumed};
}
DecodeResult refused(size_t consumed) {
    return {DecodeStatus::kRefused, 0, consumed};
}
DecodeResult need_more() {
    return {DecodeStatus::kNeedMore, 0, 0};
}

// The four arrows in the order of their final letters A, B, C, D.
int arrow(int index, bool ctrl) {
    static constexpr int kPlain[4] = {kKeyUp, kKeyDown, kKeyRight, kKeyLeft};
    static constexpr int kWithCtrl[4] = {kKeyCtrlUp, kKeyCtrlDown, kKeyCtrlRight, kKeyCtrlLeft};
    return ctrl ? kWithCtrl[index] : kPlain[index];
}

// xterm's modifier parameter is 1 + a bit mask (1 Shift, 2 Alt, 4 Ctrl).
bool modifier_has_ctrl(int modifier) {
    return modifier > 1 && ((modifier - 1) & 4) != 0;
}

// The "CSI number ~" keys (also ^, $ and @ endings of rxvt), or 0 for an unknown number.
int tilde_key(int number, bool ctrl) {
    switch (number) {
        case 1:
        case 7:
            return ctrl ? kKeyCtrlHome : kKeyHome;
        case 4:
        case 8:
            return ctrl ? kKeyCtrlEnd : kKeyEnd;
        case 2:
            return ctrl ? kKeyCtrlIns : kKeyIns;
        case 3:
            return ctrl ? kKeyCtrlDel : kKeyDel;
        case 5:
            return ctrl ? kKeyCtrlPgUp : kKeyPgUp;
        case 6:
            return ctrl ? kKeyCtrlPgDn : kKeyPgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return function_key(number - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return function_key(number - 11);
        case 23:
        case 24:
            return function_key(number - 12);
        default:
            return 0;
    }
}

// The keys of a final letter shared by CSI and SS3 sequences (arrows, Home, End, F1-F4).
int letter_key(uint8_t final, int modifier) {
    bool ctrl = modifier_has_ctrl(modifier);
    if (final >= 'A' && final <= 'D') return arrow(final - 'A', ctrl);
    if (final == 'H') return ctrl ? kKeyCtrlHome : kKeyHome;
    if (final == 'F') return ctrl ? kKeyCtrlEnd : kKeyEnd;
    if (final >= 'P' && final <= 'S') return function_key(final - 'P' + 1);
    return 0;
}

struct Parameters {
    int values[4] = {0, 0, 0, 0};
    int count = 0;
    bool private_marker = false;  // "<", "=", ">" or "?": a report or mouse event, not a key
};

// Reads parameter bytes (0x30-0x3F) from bytes[start..); returns the index after them.
size_t read_parameters(const uint8_t* bytes, size_t n, size_t start, Parameters* p) {
    size_t i = start;
    bool in_number = false;
    for (; i < n && bytes[i] >= 0x30 && bytes[i] <= 0x3F; ++i) {
        uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            if (!in_number) {
                if (p->count < 4) ++p->count;
                in_number = true;
            }
            int& v = p->values[p->count - 1];
            if (v < 10000) v = v * 10 + (b - '0');
        } else if (b == ';' || b == ':') {
            if (!in_number && p->count < 4) ++p->count;  // an empty parameter
            in_number = false;
        } else {
            p->private_marker = true;
        }
    }
    return i;
}

// ESC [ ... : control sequences.
DecodeResult decode_csi(const uint8_t* bytes, size_t n, bool more_may_follow) {
    // The Linux console's F1-F5: ESC [ [ A-E.
    if (n >= 3 && bytes[2] == '[') {
        if (n == 3) return more_may_follow ? need_more() : dropped(3);
        uint8_t letter = bytes[3];
        if (letter >= 'A' && letter <= 'E') return key(function_key(letter - 'A' + 1), 4);
        return dropped(letter >= 0x40 && letter <= 0x7E ? 4 : 3);
    }
    Parameters p;
    size_t i = read_parameters(bytes, n, 2, &p);
    // Intermediate bytes; rxvt ends its Shift forms with '$', which is one of them.
    while (i < n && bytes[i] >= 0x20 && bytes[i] <= 0x2F && bytes[i] != '$') ++i;
    if (i >= n) {
        if (i >= kLongestSequence) return dropped(i);
        if (more_may_follow) return need_more();
        // ESC [ alone is Alt-[; a longer unfinished sequence is dropped.
        return n == 2 ? key(kKeyAltLeftBracket, 2) : dropped(n);
    }
    uint8_t final = bytes[i];
    if (final != '$' && (final < 0x40 || final > 0x7E)) {
        return dropped(i);  // broken off by a control byte: drop what came before it
    }
    size_t length = i + 1;
    if (p.private_marker) return dropped(length);
    int first = p.values[0];
    int modifier = p.values[1];
    int code = 0;
    switch (final) {
        case '~':
            code = tilde_key(first, modifier_has_ctrl(modifier));
            break;
        case '^':  // rxvt: Ctrl
        case '@':  // rxvt: Ctrl-Shift
            code = tilde_key(first, true);
            break;
        case '$':  // rxvt: Shift
            code = tilde_key(first, false);
            break;
        case 'Z':
            code = kKeyShiftTab;
            break;
        case 'a':  // rxvt: Shift-arrows
        case 'b':
        case 'c':
        case 'd':
            code = arrow(final - 'a', false);
            break;
        default:
            if (first <= 1) code = letter_key(final, modifier);
            break;
    }
    return code ? key(code, length) : dropped(length);
}

// ESC O x: the keys of application cursor and keypad mode.
DecodeResult decode_ss3(const uint8_t* bytes, size_t n, bool more_may_follow) {
    Parameters p;
    size_t i = read_parameters(bytes, n, 2, &p);
    if (i >= n) {
        if (more_may_follow && i < kLongestSequence) return need_more();
        return n == 2 ? key(alt_key_code('O'), 2) : dropped(n);
    }
    uint8_t final = bytes[i];
    if (final < 0x40 || final > 0x7E) {
        // Not a sequence after all: Alt-O followed by something else.
        return i == 2 ? key(alt_key_code('O'), 2) : dropped(i);
    }
    size_t length = i + 1;
    int modifier = p.count >= 2 ? p.values[1] : p.values[0];
    int code = letter_key(final, modifier);
    if (code == 0) {
        if (final >= 'a' && final <= 'd') {
            code = arrow(final - 'a', true);  // rxvt: Ctrl-arrows
        } else if (final == 'M') {
            code = kKeyEnter;  // keypad Enter
        } else if (final >= 'j' && final <= 'y') {
            code = "*+,-./0123456789"[final - 'j'];  // keypad in application mode
        } else if (final == 'X') {
            code = '=';
        }
    }
    return code ? key(code, length) : dropped(length);
}

DecodeResult decode_escape(const uint8_t* bytes, size_t n, size_t first_read,
                           bool more_may_follow) {
    // An Esc that ended its read is the Esc key: what comes later was typed after it.
    if (first_read <= 1) return key(kKeyEsc, 1);
    if (n == 1) return more_may_follow ? need_more() : key(kKeyEsc, 1);
    // The Esc and the byte after it came together: an Alt-key or the start of a sequence, which
    // may be completed from later reads.
    uint8_t next = bytes[1];
    if (next == '[') return decode_csi(bytes, n, more_may_follow);
    if (next == 'O') return decode_ss3(bytes, n, more_may_follow);
    int alt = alt_key_code(next);
    if (alt) return key(alt, 2);
    // Esc followed by anything else (another Esc, a control key): the Esc on its own.
    return key(kKeyEsc, 1);
}

DecodeResult decode_utf8(const uint8_t* bytes, size_t n, bool more_may_follow) {
    char32_t code_point = 0;
    int length = utf8_decode(bytes, n, &code_point);
    if (length == 0) return more_may_follow ? need_more() : dropped(n);
    if (length < 0) return dropped(1);
    int ch = unicode_to_cp437(code_point);
    if (ch < 0x80) return refused(static_cast<size_t>(length));
    return key(ch, static_cast<size_t>(length));
}

}  // namespace

int alt_key_code(uint8_t ch) {
    char c = static_cast<char>(ch);
    int letter = alt_key(c);
    return letter ? letter : alt_digit_key(c);
}

DecodeResult decode_key(const uint8_t* bytes, size_t n, size_t first_read, bool more_may_follow) {
    if (n == 0) return more_may_follow ? need_more() : dropped(0);
    uint8_t b = bytes[0];
    if (b == kKeyEsc) return decode_escape(bytes, n, first_read, more_may_follow);
    if (b == '\r' || b == '\n') return key(kKeyEnter, 1);
    if (b == 0x7F || b == 0x08) return key(kKeyBackspace, 1);
    if (b == 0) return key(kKeyCtrlAt, 1);
    if (b < 0x80) return key(b, 1);
    return decode_utf8(bytes, n, more_may_follow);
}

void KeyInput::add_read(size_t n) {
    if (n == 0) return;
    bool goes_on = n == space_left();
    n_ += n;
    if (!goes_on) read_ends_[read_ends_n_++] = n_;
}

DecodeResult KeyInput::next(bool more_may_follow) {
    size_t first_read = read_ends_n_ > 0 ? read_ends_[0] : kReadGoesOn;
    DecodeResult r = decode_key(bytes_, n_, first_read, more_may_follow);
    size_t used = r.consumed;
    if (used == 0) return r;
    std::memmove(bytes_, bytes_ + used, n_ - used);
    n_ -= used;
    // Reads wholly used up go; the others' ends move with the bytes.
    size_t gone = 0;
    while (gone < read_ends_n_ && read_ends_[gone] <= used) ++gone;
    for (size_t i = gone; i < read_ends_n_; ++i) read_ends_[i - gone] = read_ends_[i] - used;
    read_ends_n_ -= gone;
    return r;
}

}  // namespace toolkit
