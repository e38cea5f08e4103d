// Code page 437 and Unicode.
#include "toolkit/cp437.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace toolkit {
namespace {

TEST(Cp437, BorderCharactersAreBoxDrawingLines) {
    // Besides the full double and single frames, the table holds the four corners that join a
    // double horizontal line to single vertical ones.
    struct Case {
        uint8_t ch;
        const char* utf8;
    } cases[] = {
        {0xCD, "═"}, {0xBA, "║"}, {0xC9, "╔"}, {0xBB, "╗"}, {0xC8, "╚"}, {0xBC, "╝"},
        {0xC4, "─"}, {0xB3, "│"}, {0xDA, "┌"}, {0xBF, "┐"}, {0xC0, "└"}, {0xD9, "┘"},
        {0xD5, "╒"}, {0xB8, "╕"}, {0xD4, "╘"}, {0xBE, "╛"},
    };
    for (const Case& c : cases) EXPECT_STREQ(cp437_to_utf8(c.ch), c.utf8) << int(c.ch);
}

TEST(Cp437, CurrencyLettersAndTheGlyphRange) {
    EXPECT_STREQ(cp437_to_utf8(0x9C), "£");
    EXPECT_STREQ(cp437_to_utf8(0x82), "é");
    EXPECT_STREQ(cp437_to_utf8(0xE1), "ß");
    EXPECT_STREQ(cp437_to_utf8(0x01), "☺");
    EXPECT_STREQ(cp437_to_utf8(0x0C), "♀");
    EXPECT_STREQ(cp437_to_utf8(0x1F), "▼");
    EXPECT_STREQ(cp437_to_utf8(0x7F), "⌂");
    EXPECT_STREQ(cp437_to_utf8(0x00), " ");
    EXPECT_STREQ(cp437_to_utf8('A'), "A");
    EXPECT_EQ(cp437_to_unicode(0xFF), U'\u00A0');
    // No two bytes share a glyph.
    for (int a = 1; a < 256; ++a) {
        // Starting b at a + 1 tests each pair once. Distinct code points are what let the way back
        // give a single byte.
        for (int b = a + 1; b < 256; ++b) {
            ASSERT_NE(cp437_to_unicode(a), cp437_to_unicode(b)) << a << " " << b;
        }
    }
}

TEST(Cp437, EveryByteRoundTrips) {
    for (int ch = 0; ch < 256; ++ch) {
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(ch))), ch);
        // Byte 0 has a space as its UTF-8 text, and a space decodes to 0x20, so only its code
        // point can lead back to 0.
        if (ch == 0) continue;
        // Through its UTF-8 text too.
        const char* text = cp437_to_utf8(static_cast<uint8_t>(ch));
        char32_t cp = 0;
        int length = utf8_decode(reinterpret_cast<const uint8_t*>(text), std::strlen(text), &cp);
        // The whole string must be one character; a shorter length would mean bytes left over
        // after it.
        ASSERT_EQ(length, static_cast<int>(std::strlen(text))) << ch;
        EXPECT_EQ(unicode_to_cp437(cp), ch);
    }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
    EXPECT_EQ(unicode_to_cp437(U'€'), -1);
    EXPECT_EQ(unicode_to_cp437(U'ø'), -1);
    EXPECT_EQ(unicode_to_cp437(0x1F600), -1);
    // The way back takes more characters than the way out gives: β becomes 0xE1, but 0xE1 becomes
    // ß.
    EXPECT_EQ(unicode_to_cp437(U'β'), 0xE1);  // look-alike
}

TEST(Cp437, TextForAUtf8StreamKeepsControlBytes) {
    // The literal is split because a hex escape takes every hex digit after it: "\x9C12" would be
    // read as one oversized escape.
    const char report[] =
        "Total \x9C"
        "12\r\n\xC9\xCD\xBB\f";
    // The - 1 leaves out the terminating zero. Here 0x0C stays a form feed, whereas cp437_to_utf8
    // turns the same byte into ♀.
    EXPECT_EQ(cp437_text_to_utf8(report, sizeof report - 1), "Total £12\r\n╔═╗\f");
}

}  // namespace
}  // namespace toolkit
