/*
 * Judges from raw bytes whether a file is text, UTF-16 or something with stray NUL bytes, and
 * decodes a named encoding to UTF-8. look_of_bytes and decode_to_utf8 share the byte order mark
 * test and the NUL counts of nul_places, so both recognise unmarked UTF-16 by the same measure.
 * The UTF-16 encodings all end in decode_utf16, while the single-byte ones are mapped byte by
 * byte. UTF-8 is passed on unchecked.
 */
#include "tools/homebooks/text_encoding.h"

#include <cstdint>

#include "tools/homebooks/stored_text.h"

namespace homebooks {

namespace {

// Windows-1252's characters for the bytes 0x80-0x9F (0 where it has none; those bytes are read
// as the Latin-1 control characters then).
const char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool starts_with(const std::string& bytes, const char* prefix, size_t n) {
    return bytes.size() >= n && bytes.compare(0, n, prefix, n) == 0;
}

// NUL bytes in even and odd places of the first 64 KiB, as UTF-16 of mostly ASCII text has
// them: every high byte.
struct NulPlaces {
    size_t pairs = 0;
    size_t even = 0;
    size_t odd = 0;
};

NulPlaces nul_places(const std::string& bytes) {
    NulPlaces places;
    size_t end = bytes.size() < 65536 ? bytes.size() : 65536;
    // Steps by whole pairs, so a last odd byte is not counted.
    for (size_t i = 0; i + 1 < end; i += 2) {
        ++places.pairs;
        if (bytes[i] == '\0') ++places.even;
        if (bytes[i + 1] == '\0') ++places.odd;
    }
    return places;
}

// One side must be NUL in at least a quarter of the pairs and the other in at most one in fifty.
// Of 100 pairs, 60 odd and 1 even NUL pass as little-endian (240 >= 100, 50 <= 100); with 3 even
// ones 150 exceeds 100 and they fail. Both orders cannot hold at once.
bool looks_utf16(const NulPlaces& p) {
    if (p.pairs == 0) return false;
    bool little = p.odd * 4 >= p.pairs && p.even * 50 <= p.pairs;
    bool big = p.even * 4 >= p.pairs && p.odd * 50 <= p.pairs;
    return little || big;
}

// *utf8 is written only on success.
bool decode_utf16(const std::string& bytes, bool big_endian, std::string* utf8,
                  std::string* error) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(big_endian ? a << 8 | b : b << 8 | a);
    };
    // Checked before the loop because unit(i) also reads the byte at i + 1.
    if (bytes.size() % 2 != 0) {
        *error = "not UTF-16 text: an odd number of bytes";
        return false;
    }
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate is joined to the next unit only if that unit is there in full.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                append_utf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low half; the loop's own step skips the high one.
                i += 2;
                continue;
            }
        }
        // Catches a high surrogate with no low one after it and a low one that comes first.
        // Encoding either would give UTF-8 that valid_utf8 refuses.
        if (c >= 0xD800 && c <= 0xDFFF) {
            *error = "not UTF-16 text: a lone surrogate at byte " + std::to_string(i);
            return false;
        }
        append_utf8(out, c);
    }
    *utf8 = std::move(out);
    return true;
}

}  // namespace

BytesLook look_of_bytes(const std::string& bytes, size_t* first_nul) {
    *first_nul = bytes.find('\0');
    // The mark is tested before the NULs, since UTF-16 text without ASCII or other low characters
    // may hold no NUL at all.
    if (starts_with(bytes, "\xFF\xFE", 2) || starts_with(bytes, "\xFE\xFF", 2)) {
        return BytesLook::kUtf16;
    }
    if (*first_nul == std::string::npos) return BytesLook::kText;
    return looks_utf16(nul_places(bytes)) ? BytesLook::kUtf16 : BytesLook::kNulBytes;
}

// first_nul matters only for kNulBytes and can_set_encoding only for kUtf16.
std::string bytes_look_text(BytesLook look, size_t first_nul, bool can_set_encoding) {
    if (look == BytesLook::kUtf16) {
        return std::string("UTF-16 text: save it as UTF-8") +
               (can_set_encoding ? " or set encoding=utf-16" : "");
    }
    return "holds NUL bytes (the first at byte " + std::to_string(first_nul) + "): not a text file";
}

bool decode_to_utf8(const std::string& bytes, TextEncoding encoding, std::string* utf8,
                    std::string* error) {
    switch (encoding) {
        case TextEncoding::kUtf8:
            *utf8 = starts_with(bytes, "\xEF\xBB\xBF", 3) ? bytes.substr(3) : bytes;
            return true;
        case TextEncoding::kLatin1:
            *utf8 = latin1_to_utf8(bytes);
            return true;
        case TextEncoding::kWindows1252: {
            std::string out;
            out.reserve(bytes.size());
            for (char c : bytes) {
                auto byte = static_cast<unsigned char>(c);
                // Byte 0x80 becomes U+20AC, while 0x81, with a 0 in the table, stays U+0081.
                char32_t mapped = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : 0;
                append_utf8(out, mapped != 0 ? mapped : byte);
            }
            *utf8 = std::move(out);
            return true;
        }
        case TextEncoding::kUtf16:
        case TextEncoding::kUtf16Le:
        case TextEncoding::kUtf16Be:
            break;
    }
    bool big = encoding == TextEncoding::kUtf16Be;
    std::string body = bytes;
    // A mark outranks the named encoding: FF FE is read as little-endian even under kUtf16Be. It
    // is cut off so that it does not become a character of the text.
    if (starts_with(bytes, "\xFF\xFE", 2) || starts_with(bytes, "\xFE\xFF", 2)) {
        big = bytes[0] == '\xFE';
        body = bytes.substr(2);
    } else if (encoding == TextEncoding::kUtf16) {
        NulPlaces places = nul_places(bytes);
        // Only kUtf16 is guessed; kUtf16Le and kUtf16Be are taken at their word. An empty file has
        // no pairs and is refused here.
        if (!looks_utf16(places)) {
            *error = "not UTF-16 text (the rules say encoding=utf-16)";
            return false;
        }
        // NULs in the even places are high bytes that come first, so the text is big-endian.
        big = places.even > places.odd;
    }
    return decode_utf16(body, big, utf8, error);
}

}  // namespace homebooks
