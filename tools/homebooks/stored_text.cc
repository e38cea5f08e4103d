/*
 * Decodes, checks and encodes UTF-8, and turns it into the single-byte text the tables hold.
 * next_code_point is the one strict decoder: valid_utf8 and utf8_to_stored walk their text with
 * it, and cp437_bytes uses it to turn the export's table round. append_utf8 is the encoder, which
 * latin1_to_utf8 calls for each byte.
 */
#include "tools/homebooks/stored_text.h"

#include <cstdint>
#include <unordered_map>

#include "tools/homebooks/export.h"

namespace homebooks {

namespace {

// Decodes the character at text[*i], moving *i past it; -1 when the bytes are not UTF-8.
int32_t next_code_point(const std::string& text, size_t* i) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the
    // comparisons below would fail.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(*i);
    if (first < 0x80) {
        ++*i;
        return first;
    }
    // 0x80 to 0xBF only continue a character, so as a first byte they get length 0 and are
    // refused.
    int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || first > 0xF4 || *i + static_cast<size_t>(length) > text.size()) return -1;
    // The mask keeps the first byte's payload bits. For E2 82 AC (length 3) it is 0x0F: 0x2, then
    // 0x82, then 0x20AC.
    int32_t value = first & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(*i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) return -1;
        value = value << 6 | (next & 0x3F);
    }
    // The smallest value that needs each length, indexed by length. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static const int32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        // As at the other failures, *i has not moved, so a caller that goes on must step forward
        // itself or loop for ever.
        return -1;
    }
    *i += static_cast<size_t>(length);
    return value;
}

}  // namespace

// Does not check the value, so surrogates are the caller's to keep out. U+00E9 takes the second
// branch: 0xC0 | 3 and 0x80 | 0x29, giving C3 A9.
void append_utf8(std::string& out, uint32_t value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | value >> 6);
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | value >> 12);
        out += static_cast<char>(0x80 | (value >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | value >> 18);
        out += static_cast<char>(0x80 | (value >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (value >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

namespace {

// The code page 437 byte of each character above U+007F that it has, built from the export's
// own table so that the two conversions are each other's reverse.
const std::unordered_map<int32_t, char>& cp437_bytes() {
    static const std::unordered_map<int32_t, char> bytes = [] {
        std::unordered_map<int32_t, char> map;
        for (int b = 0x80; b <= 0xFF; ++b) {
            std::string utf8 = cp437_to_utf8(std::string(1, static_cast<char>(b)));
            size_t i = 0;
            map.emplace(next_code_point(utf8, &i), static_cast<char>(b));
        }
        return map;
    }();
    return bytes;
}

}  // namespace

std::string latin1_to_utf8(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) append_utf8(out, static_cast<unsigned char>(c));
    return out;
}

bool valid_utf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        if (next_code_point(text, &i) < 0) return false;
    }
    return true;
}

// *replaced is set to true but never cleared here, so the caller initialises it and can gather the
// answer over several texts.
std::string utf8_to_stored(const std::string& utf8, bool* replaced) {
    std::string stored;
    size_t i = 0;
    while (i < utf8.size()) {
        int32_t c = next_code_point(utf8, &i);
        if (c < 0) {
            // Not UTF-8: callers check first; the byte is skipped as one unknown character.
            ++i;
            stored += '?';
            *replaced = true;
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // Tabs and line ends become blanks too, without setting *replaced.
            stored += ' ';
        } else if (c < 0x80) {
            stored += static_cast<char>(c);
        } else if (auto found = cp437_bytes().find(c); found != cp437_bytes().end()) {
            stored += found->second;
        } else {
            stored += '?';
            *replaced = true;
        }
    }
    return stored;
}

}  // namespace homebooks
