#include "toolkit/cp437.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace toolkit {

namespace {

// The glyph of every code page 437 byte. 0x00 is kept as U+0000 (the screen shows it blank).
constexpr char32_t kUnicode[256] = {
    // 0x00-0x1F: the PC's symbols for the control codes.
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 0x20-0x7E: ASCII; 0x7F: the house.
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E,
    0x2302,
    // 0x80-0xFF: accented letters, currency, box drawing, Greek and mathematics.
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Characters that look the same as a code page 437 glyph but have a code point of their own
// (keyboards and other programs produce either).
constexpr std::pair<char32_t, uint8_t> kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta for the sharp s
    {0x03BC, 0xE6},  // Greek mu for the micro sign
    {0x2211, 0xE4},  // n-ary summation for capital sigma
    {0x2126, 0xEA},  // ohm sign for capital omega
    {0x2208, 0xEE},  // element of for epsilon
};

// The UTF-8 of every byte as a length and up to three bytes, made once at compile time: the table
// the streams' conversion reads.
struct Utf8Glyph {
    uint8_t length;
    char bytes[3];
};

constexpr Utf8Glyph utf8_glyph(char32_t cp) {
    if (cp < 0x80) return {1, {static_cast<char>(cp), 0, 0}};
    if (cp < 0x800) {
        return {2, {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}};
    }
    return {3,
            {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
             static_cast<char>(0x80 | (cp & 0x3F))}};
}

constexpr std::array<Utf8Glyph, 256> make_glyphs() {
    std::array<Utf8Glyph, 256> glyphs{};
    for (int ch = 0; ch < 256; ++ch) glyphs[size_t(ch)] = utf8_glyph(kUnicode[ch]);
    return glyphs;
}

constexpr std::array<Utf8Glyph, 256> kGlyphs = make_glyphs();

void append_utf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The tables derived from kUnicode, built once on first use.
struct Cp437Tables {
    std::array<std::string, 256> utf8;
    // Code point -> byte, sorted by code point for binary search.
    std::array<std::pair<char32_t, uint8_t>, 256 + std::size(kAliases)> reverse;

    Cp437Tables() {
        for (int ch = 0; ch < 256; ++ch) {
            // A NUL cell shows blank.
            append_utf8(ch == 0 ? U' ' : kUnicode[ch], utf8[ch]);
            reverse[ch] = {kUnicode[ch], static_cast<uint8_t>(ch)};
        }
        std::copy(std::begin(kAliases), std::end(kAliases), reverse.begin() + 256);
        std::sort(reverse.begin(), reverse.end());
    }
};

const Cp437Tables& tables() {
    static const Cp437Tables instance;
    return instance;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t ch) {
    return kUnicode[ch];
}

const char* cp437_to_utf8(uint8_t ch) {
    return tables().utf8[ch].c_str();
}

int unicode_to_cp437(char32_t code_point) {
    const auto& reverse = tables().reverse;
    auto it = std::lower_bound(reverse.begin(), reverse.end(),
                               std::pair<char32_t, uint8_t>{code_point, 0});
    if (it == reverse.end() || it->first != code_point) return -1;
    return it->second;
}

std::string cp437_text_to_utf8(const char* data, size_t n) {
    std::string out;
    cp437_append_utf8(data, n, out);
    return out;
}

// Runs of bytes below 0x80 are copied as they are; each byte above through the table.
void cp437_append_utf8(const char* data, size_t n, std::string& out) {
    out.reserve(out.size() + n);
    const char* end = data + n;
    while (data < end) {
        const char* run = data;
        // Eight bytes at a time while none has its top bit set.
        for (uint64_t word = 0; end - data >= 8; data += 8) {
            std::memcpy(&word, data, sizeof word);
            if ((word & 0x8080808080808080ull) != 0) break;
        }
        while (data < end && static_cast<uint8_t>(*data) < 0x80) ++data;
        out.append(run, static_cast<size_t>(data - run));
        for (; data < end && static_cast<uint8_t>(*data) >= 0x80; ++data) {
            const Utf8Glyph& glyph = kGlyphs[static_cast<uint8_t>(*data)];
            out.append(glyph.bytes, glyph.length);
        }
    }
}

int utf8_decode(const uint8_t* bytes, size_t n, char32_t* code_point) {
    if (n == 0) return 0;
    uint8_t lead = bytes[0];
    int length;
    char32_t cp;
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return -1;  // a continuation byte, an overlong lead (C0, C1) or beyond U+10FFFF
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<size_t>(i) >= n) return 0;
        if ((bytes[i] & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (bytes[i] & 0x3F);
    }
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    *code_point = cp;
    return length;
}

}  // namespace toolkit
