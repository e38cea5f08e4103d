// Picture templates (which characters each template position takes), default pictures, working
// out a field's lengths, and the century rule of dates typed without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "form_fixture.h"
#include "toolkit/form_internal.h"
#include "toolkit/keys.h"
#include "toolkit/picture.h"
#include "toolkit/toolkit_state.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

// Each row of the table is one template character in one field context, tried against three sets
// of keys. A key that is taken comes back from picture_accept as the character to store, which may
// be its upper case, and a refused key comes back as -1.
TEST(PictureTest, TemplateCharacterClasses) {
    struct Case {
        char template_char;
        bool date_field;
        // Set only together with date_field: M then takes letters for a month name, where a plain
        // date takes digits.
        bool month_names;
        const char* accepted;  // each character stored as itself unless upper-cased below
        const char* refused;
        const char* upper_cased_from;  // typed ...
        const char* upper_cased_to;    // ... stored
    };
    // Y, C, D and M depend on the context, so they appear more than once. Outside a date Y is a
    // yes/no position and C, D and M take nothing; inside a date they take digits and the blank.
    const Case cases[] = {
        {'X', false, false, "aZ09 .-\x9c", "", "", ""},
        {0, false, false, "aZ09 .-", "", "", ""},  // beyond the end of the picture
        {'!', false, false, "Z09 .", "", "az", "AZ"},
        {'9', false, false, "0123456789", "a .+-", "", ""},
        {'#', false, false, "09+- ", "a.", "", ""},
        {'A', false, false, "azAZ", "09 .\x9c", "", ""},
        {'N', false, false, "azAZ09", " .-", "", ""},
        {'L', false, false, "YNTF", "ax1 ", "yntf", "YNTF"},
        {'Y', false, false, "YN", "1 aT", "yn", "YN"},
        {'Y', true, false, "0129 ", "yYa", "", ""},
        {'C', false, false, "", "09 aC", "", ""},
        {'C', true, false, "09 ", "a", "", ""},
        {'D', false, false, "", "09 D", "", ""},
        {'D', true, false, "09 ", "a/", "", ""},
        {'M', false, false, "", "09 aM", "", ""},
        {'M', true, false, "09 ", "aJ", "", ""},
        {'M', true, true, "aJzZ ", "09", "", ""},
        {'\xb3', false, false, "", "a0 ", "", ""},  // not a template character, not a literal
    };
    for (const Case& c : cases) {
        // The zero template character is shown as '0', since a NUL byte would otherwise end up
        // inside the trace text.
        SCOPED_TRACE(std::string("template ") + (c.template_char ? c.template_char : '0') +
                     (c.date_field ? " date" : "") + (c.month_names ? " names" : ""));
        PictureContext context{c.date_field, c.month_names};
        for (const char* k = c.accepted; *k; ++k) {
            // Where char is signed, \x9c would become a negative int; the cast keeps it at 156, so
            // it can't be mixed up with the -1 of a refusal.
            int key = static_cast<unsigned char>(*k);
            EXPECT_EQ(picture_accept(c.template_char, key, context), key) << *k;
        }
        for (const char* k = c.refused; *k; ++k) {
            EXPECT_EQ(picture_accept(c.template_char, static_cast<unsigned char>(*k), context), -1)
                << *k;
        }
        // The two strings are read in step, so upper_cased_to must be at least as long as
        // upper_cased_from.
        for (size_t i = 0; c.upper_cased_from[i]; ++i) {
            EXPECT_EQ(picture_accept(c.template_char, c.upper_cased_from[i], context),
                      c.upper_cased_to[i]);
        }
    }
}

// A literal is a position the picture fills itself. The string mixes template characters
// (positions 0 and 2), literals (1 and 3 to 6) and a byte above 127 (7), and position 8 checks
// that reading past the end is harmless and gives false.
TEST(PictureTest, LiteralsAreThePrintableNonTemplateCharacters) {
    std::string picture = "9/!-x (\xb3";
    EXPECT_FALSE(picture_literal_at(picture, 0));
    EXPECT_TRUE(picture_literal_at(picture, 1));
    EXPECT_FALSE(picture_literal_at(picture, 2));
    EXPECT_TRUE(picture_literal_at(picture, 3));
    EXPECT_TRUE(picture_literal_at(picture, 4));  // lower-case x is no template character
    EXPECT_TRUE(picture_literal_at(picture, 5));
    EXPECT_TRUE(picture_literal_at(picture, 6));
    EXPECT_FALSE(picture_literal_at(picture, 7));  // above 127
    EXPECT_FALSE(picture_literal_at(picture, 8));  // beyond the end
    for (char c : std::string("!9#ALNYXCMD")) EXPECT_TRUE(picture_is_template(c)) << c;
}

// The width counts the point and the decimals: width 10 with 2 decimals leaves 10 - 2 - 1 = 7
// places before the point. Without decimals there is no point at all. Types 'l' and 'C' get an
// empty picture.
TEST(PictureTest, DefaultPictures) {
    EXPECT_EQ(default_picture('D', 8, -1), "DD/MM/YY");
    EXPECT_EQ(default_picture('d', 10, 2), "#######.##");
    EXPECT_EQ(default_picture('d', 8, 0), "########");
    EXPECT_EQ(default_picture('N', 3, 0), "###");
    EXPECT_EQ(default_picture('N', 8, 2), "#####.##");
    EXPECT_EQ(default_picture('i', 4, 0), "####");
    EXPECT_EQ(default_picture('l', 8, 0), "");
    EXPECT_EQ(default_picture('C', 8, 0), "");
}

TEST(PictureTest, CenturyWindowRunsFromEightyYearsBackToNineteenAhead) {
    struct Case {
        int year_in_century;
        int this_year;
        int century;
    };
    // The rows sit on both edges of the window. In 2026 it runs from 1946 to 2045, so 45 gives
    // century 20 and 46 gives 19. In 2081 it runs from 2001 to 2100, so 0 alone falls in century
    // 21.
    const Case cases[] = {
        {26, 2026, 20}, {45, 2026, 20}, {46, 2026, 19}, {47, 2026, 19}, {99, 2026, 19},
        {0, 2026, 20},  {19, 2000, 20}, {20, 2000, 19}, {21, 2081, 20}, {1, 2081, 20},
        {0, 2081, 21},  {2, 2081, 20},  {92, 1995, 19}, {14, 1995, 20}, {15, 1995, 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(century_for_year(c.year_in_century, c.this_year), c.century)
            << c.year_in_century << " in " << c.this_year;
    }
}

// An all-blank date counts as valid, but a blank inside a date does not. February 29 follows the
// full leap year rule, so 2000 has one and 1900 has none. Year 0000 is accepted.
TEST(PictureTest, DateValidity) {
    EXPECT_TRUE(date_valid("        "));
    EXPECT_TRUE(date_valid("19960229"));
    EXPECT_TRUE(date_valid("20000229"));
    EXPECT_FALSE(date_valid("19000229"));
    EXPECT_FALSE(date_valid("19970229"));
    EXPECT_FALSE(date_valid("19970431"));
    EXPECT_FALSE(date_valid("19971301"));
    EXPECT_FALSE(date_valid("19970100"));
    EXPECT_FALSE(date_valid("1997 101"));
    EXPECT_TRUE(date_valid("00000101"));
}

// --- Working out lengths ----------------------------------------------------------------------

class LengthsTest : public FormTest {};

TEST_F(LengthsTest, WorkedOutFromTypePictureAndVariable) {
    struct Case {
        const char* name;
        char type;
        const char* picture;
        int length, width, decimals;  // as set before (0, 0, -1 when not set)
        int want_length, want_width, want_decimals;
    };
    // What wins differs by type. For 'd' the picture overrides both the width and the decimals set
    // before: "99999.9" turns 12 and 4 into 7 and 1. For 'i' a width that was set beats the
    // picture, and 'N' keeps decimals already set. A 'd' field 2 wide has no room for the usual 2
    // decimals and ends with 0.
    const Case cases[] = {
        {"C from its text", 'C', nullptr, 0, 0, -1, 5, 5, -1},
        {"C from its picture", 'C', "XXXXXX", 0, 0, -1, 6, 6, -1},
        {"C width cut to length", 'C', nullptr, 3, 9, -1, 3, 3, -1},
        {"C shown narrower", 'C', nullptr, 20, 4, -1, 20, 4, -1},
        {"D without picture", 'D', nullptr, 0, 0, -1, 8, 8, -1},
        {"D with month names", 'D', "DD MMM CCYY", 0, 0, -1, 11, 11, -1},
        {"N from its picture", 'N', "9999.999", 0, 0, -1, 8, 8, 3},
        {"N from its text", 'N', nullptr, 0, 0, -1, 5, 5, 2},
        {"N keeps decimals set", 'N', "99999", 0, 0, 2, 5, 5, 2},
        {"d default", 'd', nullptr, 0, 0, -1, 8, 8, 2},
        {"d width set", 'd', nullptr, 0, 12, -1, 12, 12, 2},
        {"d decimals too many", 'd', nullptr, 0, 2, -1, 2, 2, 0},
        {"d from its picture", 'd', "99999.9", 0, 12, 4, 7, 7, 1},
        {"d picture without point", 'd', "9999", 0, 0, 3, 4, 4, 0},
        {"i default", 'i', nullptr, 0, 0, -1, 4, 4, -1},
        {"i from its picture", 'i', "99", 0, 0, -1, 2, 2, -1},
        {"i width set", 'i', "99", 0, 6, -1, 6, 6, -1},
        {"l default", 'l', nullptr, 0, 0, -1, 8, 8, -1},
        {"l width set", 'l', nullptr, 3, 3, -1, 3, 3, -1},
    };
    // Shared by all rows as the variable. Its five characters give the 5 in "C from its text" and
    // "N from its text", and the two after the point give the latter its decimals.
    char text[6] = "12.50";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each row, because work_out_lengths writes its results back into the
        // field it is given.
        EntryField field;
        field.type = c.type;
        field.variable = text;
        field.picture = c.picture;
        field.length = c.length;
        field.width = c.width;
        field.decimals = c.decimals;
        work_out_lengths(field);
        EXPECT_EQ(field.length, c.want_length);
        EXPECT_EQ(field.width, c.want_width);
        EXPECT_EQ(field.decimals, c.want_decimals);
    }
}

// Length and width come out as 1 rather than 0, so the field still has a position for the cursor.
TEST_F(LengthsTest, EmptyTextFieldIsOneCharacterLong) {
    char text[1] = {'\0'};
    EntryField field;
    field.type = 'C';
    field.variable = text;
    work_out_lengths(field);
    EXPECT_EQ(field.length, 1);
    EXPECT_EQ(field.width, 1);
}

TEST_F(LengthsTest, DefaultPicturesOfNumbersRefuseLettersAndSkipThePoint) {
    double value = 0;
    int32_t whole = 0;
    get_double(0, 0, &value);  // "#####.##"
    get_long(1, 0, &whole);    // no picture: anything may be typed, the number is read back
    // The 'a' is refused, 12345 fills the whole part, the point leads on to the decimals, and 7
    // fills the last position. That moves on to the second field without Enter, so the next keys
    // must start there.
    screen.push_keys({'a', '1', '2', '3', '4', '5', '.', '6', '7'});
    screen.push_keys({'4', '2', 'x', '9', kKeyEnter});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_EQ(bells(), "\a");  // the letter in the double field
    EXPECT_DOUBLE_EQ(value, 12345.67);
    // All four characters are taken without a bell, but the number read back from "42x9" stops at
    // the x.
    EXPECT_EQ(whole, 42);
    EXPECT_EQ(cells(1, 0, 8), "      42");
}

}  // namespace
}  // namespace toolkit_test
