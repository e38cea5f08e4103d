/*
 * Turns text, counts and amounts of cents into pieces of messages. Text goes through shown_text,
 * which walks it one UTF-8 character at a time and escapes what utf8_length_at rejects as well as
 * control characters; quoted wraps its result. Amounts go through money_text, whose fixed ".dd"
 * ending grouped_money_text relies on to place its commas.
 */
#include "tools/homebooks/message_text.h"

#include <cstdio>

namespace homebooks {

namespace {

// The length of the well-formed UTF-8 character at text[i], or 0 when the bytes there are not
// one (a stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF).
size_t utf8_length_at(const std::string& text, size_t i) {
    // The caller must pass i below text.size(). Bytes are read as unsigned because a plain char
    // may be signed, and 0xE2 would then compare below 0x80.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i);
    if (first < 0x80) return 1;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong forms, so
    // neither may begin a character.
    size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4 || i + length > text.size()) return 0;
    // The size test above has to come first: it keeps these reads inside the text when a character
    // is cut off at its end.
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    unsigned char second = byte(i + 1);
    if (first == 0xE0 && second < 0xA0) return 0;   // overlong
    if (first == 0xED && second >= 0xA0) return 0;  // surrogate
    if (first == 0xF0 && second < 0x90) return 0;   // overlong
    if (first == 0xF4 && second >= 0x90) return 0;  // past U+10FFFF
    return length;
}

void append_escaped(std::string& out, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

}  // namespace

std::string shown_text(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        size_t length = utf8_length_at(text, i);
        bool c1_control =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // A bad byte is skipped alone, so the next one gets its own chance to start a character:
        // E2 followed by "A" shows as \xE2A.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            append_escaped(shown, byte);
            ++i;
        } else if (c1_control) {
            // Both bytes of a C1 control are escaped, so U+0085 shows as \xC2\x85.
            append_escaped(shown, byte);
            append_escaped(shown, static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            shown.append(text, i, length);
            i += length;
        }
    }
    return shown;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    out += shown_text(text);
    out += '"';
    return out;
}

std::string counted(uint64_t n, const std::string& singular, const std::string& plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural.empty() ? singular + "s" : plural);
}

std::string money_text(int64_t cents) {
    // Negating after the conversion to unsigned is defined even for the lowest int64_t, which has
    // no positive counterpart.
    uint64_t magnitude =
        cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    char text[40];
    // The sign is written apart from the digits because the whole part may be 0: -5 cents gives
    // "-0.05".
    std::snprintf(text, sizeof text, "%s%llu.%02llu", cents < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100),
                  static_cast<unsigned long long>(magnitude % 100));
    return text;
}

std::string grouped_money_text(int64_t cents) {
    const std::string plain = money_text(cents);
    const size_t begin = plain[0] == '-' ? 1 : 0;
    const size_t point = plain.size() - 3;  // money_text always ends in ".dd"
    std::string grouped = plain.substr(0, begin);
    for (size_t i = begin; i < point; ++i) {
        // A comma goes before a digit when a multiple of three digits is left up to the point, but
        // never before the first: "-1234.56" has its point at 5, so the comma falls at index 2,
        // giving "-1,234.56".
        if (i > begin && (point - i) % 3 == 0) grouped += ',';
        grouped += plain[i];
    }
    grouped.append(plain, point, std::string::npos);
    return grouped;
}

}  // namespace homebooks
