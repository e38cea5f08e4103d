// Key codes as key_read returns them: an ordinary key is its character code (1-255), an
// extended key its scan code times 256 (so Alt-letters and the cursor keys are multiples of 256).
// Every comparison with a key, in code and tests, uses these names or the two helpers.
#pragma once

namespace toolkit {

// Not a key: what a key hook or a pending-key slot holds when there is no key to hand on.
constexpr int kKeyNone = 0;
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeySpace = 32;

constexpr int kKeyShiftTab = 0x0F00;
constexpr int kKeyCtrlAt = 0x0300;  // Ctrl-@ (Ctrl-Space): the NUL character
constexpr int kKeyHome = 0x4700;
constexpr int kKeyUp = 0x4800;
constexpr int kKeyPgUp = 0x4900;
constexpr int kKeyLeft = 0x4B00;
constexpr int kKeyRight = 0x4D00;
constexpr int kKeyEnd = 0x4F00;
constexpr int kKeyDown = 0x5000;
constexpr int kKeyPgDn = 0x5100;
constexpr int kKeyIns = 0x5200;
constexpr int kKeyDel = 0x5300;
constexpr int kKeyCtrlLeft = 0x7300;
constexpr int kKeyCtrlRight = 0x7400;
constexpr int kKeyCtrlEnd = 0x7500;
constexpr int kKeyCtrlPgDn = 0x7600;
constexpr int kKeyCtrlHome = 0x7700;
constexpr int kKeyCtrlPgUp = 0x8400;
constexpr int kKeyCtrlUp = 0x8D00;
constexpr int kKeyCtrlDown = 0x9100;
constexpr int kKeyCtrlIns = 0x9200;
constexpr int kKeyCtrlDel = 0x9300;
constexpr int kKeyAltLeftBracket = 0x1A00;  // Alt-[ (what a lone "Esc [" is taken for)

// The function keys F1-F12: F1-F10 are scan codes 0x3B-0x44, F11 and F12 0x85 and 0x86; 0 for
// any other number.
constexpr int function_key(int number) {
    if (number >= 1 && number <= 10) return (0x3A + number) * 256;
    if (number == 11) return 0x8500;
    if (number == 12) return 0x8600;
    return 0;
}

// Ctrl and a letter: the control character, ctrl_key('A') == 1 ... ctrl_key('Z') == 26.
// Either case of the letter gives the same code.
constexpr int ctrl_key(char letter) {
    return letter & 0x1F;
}

// The scan code of a letter key on the PC keyboard ('A' -> 30, 'Q' -> 16, 'Z' -> 44), 0 for
// anything that is not a letter.
constexpr int letter_scan_code(char letter) {
    constexpr unsigned char kScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return 0;
    return kScanCodes[letter - 'A'];
}

// Alt and a letter: the letter key's scan code times 256, alt_key('A') == 0x1E00.
constexpr int alt_key(char letter) {
    return letter_scan_code(letter) * 256;
}

// Alt and a digit of the top row: Alt-1 == 0x7800 ... Alt-9 == 0x8000, Alt-0 == 0x8100; 0 for
// anything that is not a digit.
constexpr int alt_digit_key(char digit) {
    if (digit >= '1' && digit <= '9') return (0x78 + digit - '1') * 256;
    if (digit == '0') return 0x8100;
    return 0;
}

// The letter of an Alt-letter key code, 0 for any other code.
constexpr char alt_key_letter(int key) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (alt_key(letter) == key) return letter;
    }
    return 0;
}

// Brings the screen up to date and waits for one key; returns its code.
int key_read();

static_assert(alt_key('A') == 7680 && alt_key('X') == 11520 && alt_key('z') == 11264);
static_assert(ctrl_key('Q') == 17 && ctrl_key('c') == 3);
static_assert(function_key(1) == 0x3B00 && function_key(10) == 0x4400 &&
              function_key(12) == 0x8600);
static_assert(alt_digit_key('1') == 0x7800 && alt_digit_key('0') == 0x8100);

}  // namespace toolkit
