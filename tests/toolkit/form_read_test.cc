// form_read on the in-memory console: moving between fields, leaving keys, storing, the date
// check, the line editor's keys, insert mode, the "." rule of numbers and the help line.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

// The field buffers are blank-padded arrays without a terminating zero, so the length has to come
// from the caller; a string built from the pointer alone would read past the end of the array.
std::string text_of(const char* buffer, int n) {
    return std::string(buffer, static_cast<size_t>(n));
}

// A field on a single character.
void one_char(int row, int col, char* c) {
    // The setters (get_width, get_picture, get_valid and the like) take no field argument: they
    // act on the field defined last, so each has to follow its own get_ call directly.
    get_char(row, col, c);
    get_width(1, 1);
}

// --- Moving between fields and ending the form ------------------------------------------------

TEST_F(FormTest, SixCharacterPictureFieldMovesOnAfterItsLastCharacter) {
    char first[6];
    std::memset(first, ' ', sizeof first);
    char second[4] = {' ', ' ', ' ', ' '};
    get_char(1, 2, first);
    // No get_width here: the picture alone gives the field its length of six, which has to match
    // the size of the array.
    get_picture("XXXXXX");
    get_char(2, 2, second);
    get_width(4, 4);
    // F fills the sixth position and the field is left without a key of its own, so "gh" lands in
    // the second field. That one is only half full, and as it is the last field, Enter ends the
    // form.
    screen.push_text("ABCDEFgh");
    screen.push_key(kKeyEnter);
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_EQ(text_of(first, 6), "ABCDEF");
    EXPECT_EQ(text_of(second, 4), "gh  ");
    EXPECT_EQ(cells(1, 2, 6), "ABCDEF");
    EXPECT_EQ(cells(2, 2, 4), "gh  ");
}

// form_read_from starts in the field named; a ref that is none of the window's fields starts in
// the first, as form_read does.
TEST_F(FormTest, ReadFromStartsInTheFieldNamed) {
    struct Case {
        const char* what;
        int start;  // 0: the first field's ref, 1: the second's, -1 and 999: no field of the form
        const char* first_after;
        const char* second_after;
    };
    const Case cases[] = {
        {"second field", 1, "ab ", "xy "},
        {"first field", 0, "xy ", "cd "},
        {"no field", -1, "xy ", "cd "},
        {"unknown ref", 999, "xy ", "cd "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char first[3] = {'a', 'b', ' '};
        char second[3] = {'c', 'd', ' '};
        get_char(1, 2, first);
        get_width(3, 3);
        int first_ref = form_last_field();
        get_char(2, 2, second);
        get_width(3, 3);
        int second_ref = form_last_field();
        ASSERT_NE(first_ref, second_ref);
        int start = c.start == 0 ? first_ref : c.start == 1 ? second_ref : c.start;
        screen.push_text("xy");
        screen.push_key(kKeyEsc);
        EXPECT_EQ(form_read_from(start), kKeyEsc);
        expect_all_keys_used();
        EXPECT_EQ(text_of(first, 3), c.first_after);
        EXPECT_EQ(text_of(second, 3), c.second_after);
        form_release(FieldRelease::kFreeNow);
    }
}

TEST_F(FormTest, LongFieldThreeWideTakesThreeDigitsThenMovesOn) {
    int32_t number = 0;
    char next[3] = {' ', ' ', ' '};
    get_long(0, 5, &number);
    get_width(3, 3);
    get_char(1, 5, next);
    get_width(3, 3);
    // 1, 2 and 3 fill the three cells and the number field is left as a full text field would be;
    // 4 is then the first character of the next field. The stored number is therefore 123 and not
    // 1234.
    screen.push_text("1234");
    screen.push_key(kKeyEnter);
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_EQ(number, 123);
    EXPECT_EQ(cells(0, 5, 4), "123 ");  // three cells, the window's blank after them
    EXPECT_EQ(text_of(next, 3), "4  ");
}

TEST_F(FormTest, UpOnTheFirstFieldEntersItAgainAtPositionZero) {
    char a[4] = {'w', 'x', 'y', 'z'};
    char b[4] = {'1', '2', '3', '4'};
    get_char(0, 0, a);
    get_width(4, 4);
    get_char(1, 0, b);
    get_width(4, 4);
    std::vector<int> cursor_cols;
    // The callback runs when a key is asked for, before that key takes effect, so entry n is the
    // cursor column left by the first n keys. Six keys give six entries.
    screen.set_on_read([&] { cursor_cols.push_back(cursor_col()); });
    // The two Rights bring the cursor to column 2. Up has no earlier field to go to and enters
    // this one again at 0, where Q replaces w. The first Enter goes on to b and the second ends
    // the form.
    screen.push_keys({kKeyRight, kKeyRight, kKeyUp, 'Q', kKeyEnter, kKeyEnter});
    EXPECT_EQ(form_read(), kKeyEnter);  // Enter on the last field ends the form with Enter
    expect_all_keys_used();
    EXPECT_EQ(text_of(a, 4), "Qxyz");
    EXPECT_EQ(text_of(b, 4), "1234");
    ASSERT_EQ(cursor_cols.size(), 6u);
    EXPECT_EQ(cursor_cols[2], 2);  // before Up
    EXPECT_EQ(cursor_cols[3], 0);  // re-entered at position 0
}

TEST_F(FormTest, FieldMovingKeys) {
    struct Case {
        std::vector<int> keys;
        const char* expected;  // the four one-character fields afterwards
        int result;
    };
    const Case cases[] = {
        {{'a', 'b', 'c', 'd'}, "abcd", kKeyEnter},
        {{kKeyTab, ctrl_key('B'), kKeyDown, 'd'}, "...d", kKeyEnter},
        {{kKeyTab, kKeyTab, kKeyShiftTab, 'b', kKeyEsc}, ".b..", kKeyEsc},
        {{kKeyTab, ctrl_key('Z'), 'a', kKeyEsc}, "a...", kKeyEsc},
        {{kKeyCtrlEnd, 'd'}, "...d", kKeyEnter},
        {{kKeyCtrlEnd, kKeyCtrlHome, 'a', kKeyEsc}, "a...", kKeyEsc},
        {{kKeyTab, 'b', kKeyPgDn}, ".b..", kKeyPgDn},
        {{kKeyPgUp}, "....", kKeyPgUp},
        {{function_key(1)}, "....", function_key(1)},
        {{ctrl_key('Q')}, "....", ctrl_key('Q')},
        {{ctrl_key('W')}, "....", ctrl_key('W')},
        {{-5}, "....", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char fields[4] = {'.', '.', '.', '.'};
        form_release(FieldRelease::kKeepFields);
        for (int i = 0; i < 4; ++i) {
            get_char(i, 0, &fields[i]);
            get_width(1, 1);
        }
        for (int key : c.keys) screen.push_key(key);
        EXPECT_EQ(form_read(), c.result);
        EXPECT_EQ(screen.keys_left(), 0u);
        EXPECT_EQ(text_of(fields, 4), c.expected);
        form_release(FieldRelease::kFreeNow);
    }
    EXPECT_EQ(screen.underflows(), 0);
}

// With nothing to edit form_read has to return at once; waiting for a key would hang a program
// whose window has no fields.
TEST_F(FormTest, WindowWithoutFieldsReturnsZero) {
    EXPECT_EQ(form_read(), 0);
    EXPECT_EQ(screen.keys_read(), 0);
}

// --- Dates --------------------------------------------------------------------------------

TEST_F(FormTest, DateTypedThroughPictureIsShownAndStored) {
    // A date variable is eight bytes in the order CCYYMMDD, without a terminating zero. The
    // picture changes only what is shown and typed; the stored order stays the same.
    char date[8];
    std::memset(date, ' ', 8);
    get_date(2, 4, date);
    get_picture("DD/MM/YY");
    // The cursor skips the two slashes, so six digits fill the eight cells: 31, 01 and 92 become
    // 31/01/92, and the century is added when the date is stored as 19920131.
    screen.push_text("310192");
    EXPECT_EQ(form_read(), kKeyEnter);  // the sixth digit leaves the only field
    expect_all_keys_used();
    EXPECT_EQ(cells(2, 4, 8), "31/01/92");
    EXPECT_EQ(text_of(date, 8), "19920131");
    EXPECT_EQ(screen.char_at(8, 0), ' ');  // no message box was drawn
}

TEST_F(FormTest, DateIsShownThroughItsPictureBeforeEditing) {
    char date[8];
    std::memcpy(date, "20260305", 8);
    char blank[8];
    std::memset(blank, ' ', 8);
    // Without get_picture a date is shown as DD/MM/YY. The blank one still shows its slashes,
    // because the literals come from the picture and not from the variable.
    get_date(0, 0, date);
    get_date(1, 0, blank);
    get_date(2, 0, date);
    get_picture("DD MMM CCYY");
    get_date(3, 0, date);
    get_picture("YYMMDD");
    // Esc is read in the first field, so the cursor does not reach the other three. That they are
    // on the screen anyway shows that the whole form is drawn before the first key is taken.
    screen.push_key(kKeyEsc);
    form_read();
    EXPECT_EQ(cells(0, 0, 8), "05/03/26");
    EXPECT_EQ(cells(1, 0, 8), "  /  /  ");
    EXPECT_EQ(cells(2, 0, 11), "05 Mar 2026");
    EXPECT_EQ(cells(3, 0, 6), "260305");
}

// Two-digit years fall into a window of a hundred years: 46 to 99 become 1946 to 1999 and 00 to 45
// become 2000 to 2045. A picture with CC takes the century as typed, even 1899 or 2099. A picture
// without a day stores the first of the month, so 0395 through MM/YY gives 19950301, and MMM takes
// the month as letters in either case.
TEST_F(FormTest, CenturyOfDatesTypedWithoutOne) {
    struct Case {
        const char* picture;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"DD/MM/YY", "231226", "20261223"},     {"DD/MM/YY", "010147", "19470101"},
        {"DD/MM/YY", "311245", "20451231"},     {"DD/MM/YY", "010146", "19460101"},
        {"DD/MM/YY", "290200", "20000229"},     {"DD/MM/CCYY", "23121926", "19261223"},
        {"DD/MM/CCYY", "01012099", "20990101"}, {"CCYYMMDD", "18991231", "18991231"},
        {"DD MMM YY", "05mar26", "20260305"},   {"DD MMM YY", "05dec99", "19991205"},
        {"MM/YY", "0395", "19950301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.typed);
        char date[8];
        std::memset(date, ' ', 8);
        get_date(0, 0, date);
        get_picture(c.picture);
        // Only the editable positions are typed. For "DD MMM YY" the seven characters of 05mar26
        // go around the two blanks of the picture, and the last one leaves the field.
        screen.push_text(c.typed);
        EXPECT_EQ(form_read(), kKeyEnter);  // the full field ended the form on its own
        EXPECT_EQ(screen.keys_left(), 0u);
        EXPECT_EQ(text_of(date, 8), c.stored);
    }
}

// The field shows two digits of the year, so 1926 and 2026 look alike as 26. Working out the
// century afresh on each store would turn 19260305 into 20260305 merely by passing through. The
// held century is kept as long as the two digits are the same, even when they are typed again; 27
// in place of 26 is a new year and becomes 2027.
TEST_F(FormTest, DateOutsideTheWindowKeepsItsCenturyUnlessTheYearIsRetyped) {
    struct Case {
        const char* held;
        // Four Rights go from position 0 over 1, 3 and 4 to 6, the first digit of the year,
        // because the slashes at 2 and 5 are skipped.
        std::vector<int> keys;
        const char* stored;
    };
    const Case cases[] = {
        {"19260305", {kKeyEnter}, "19260305"},            // passed through
        {"19260305", {'0', '6', kKeyEnter}, "19260306"},  // the day changed
        {"21100101", {kKeyEnd}, "21100101"},  // far ahead, passed through (End leaves it)
        {"19260305",
         {kKeyRight, kKeyRight, kKeyRight, kKeyRight, '2', '7'},
         "20270305"},  // a new year takes the window
        {"19260305",
         {kKeyRight, kKeyRight, kKeyRight, kKeyRight, '2', '6'},
         "19260305"},  // the same year typed again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        char date[8];
        std::memcpy(date, c.held, 8);
        get_date(0, 0, date);
        for (int key : c.keys) screen.push_key(key);
        EXPECT_EQ(form_read(), kKeyEnter);
        EXPECT_EQ(screen.keys_left(), 0u);
        EXPECT_EQ(text_of(date, 8), c.stored);
    }
}

TEST_F(FormTest, CenturyFollowsTheRealYearByDefault) {
    // Zero takes away a fixed year, so the century window is placed by the system clock. The
    // expected date has to come from the clock too, which is why this test holds no year of its
    // own.
    form_set_current_year(0);
    // Eight digits and the terminating zero that strftime writes; a buffer of eight would be too
    // small and leave the contents undefined.
    char today[9];
    std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%Y%m%d", std::localtime(&now));
    char date[8];
    std::memset(date, ' ', 8);
    get_date(0, 0, date);
    // This year's two digits typed as DDMMYY give this year back, century included.
    std::string typed = std::string(today + 6, 2) + std::string(today + 4, 2) + (today + 2);
    screen.push_text(typed.c_str());
    EXPECT_EQ(form_read(), kKeyEnter);
    EXPECT_EQ(text_of(date, 8), today);
}

TEST_F(FormTest, IllegalDateShowsTheBoxAndStaysInTheField) {
    char date[8];
    std::memset(date, ' ', 8);
    get_date(1, 0, date);
    std::string box;
    // keys_read counts the keys already handed out. At 6 the whole date has been typed and the
    // seventh key is being asked for, which is the one the box waits for; at any other moment the
    // box is not on the screen.
    screen.set_on_read([&] {
        if (screen.keys_read() == 6) box = screen.picture(9, 29, 7, 23);  // while the box waits
    });
    screen.push_text("310292");
    screen.push_key(' ');  // closes the box
    // The two digits go over the day from position 0, while month and year stay as typed: 31/02/92
    // becomes 29/02/92, which is legal because 1992 is a leap year.
    screen.push_text("29");
    screen.push_key(kKeyEnter);
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    // The box: title " Illegal Date: " and the edited text as its line.
    EXPECT_NE(box.find(" Illegal Date: "), std::string::npos) << box;
    EXPECT_NE(box.find("31/02/92"), std::string::npos) << box;
    // Editing went on in the same field from position 0; Enter then left it.
    EXPECT_EQ(text_of(date, 8), "19920229");
    EXPECT_EQ(cells(1, 0, 8), "29/02/92");
    // Seven empty rows come back as the six line breaks between them, so this fails if a single
    // character of the frame or the text is left behind.
    EXPECT_EQ(screen.picture(9, 29, 7, 23), std::string(6, '\n'));  // the box is gone
}

// A date left with some of its digits blank is no date: the field's box shows it as typed, the
// variable keeps its blanks (and so stays invalid), and editing goes on in the field, where a
// whole date then ends the form. A wholly blank date is no date at all, and allowed.
TEST_F(FormTest, DateWithDigitsLeftBlankShowsTheIllegalDateBox) {
    struct Case {
        const char* typed;  // through "DD/MM/YY"; Enter follows when it does not fill the field
        const char* box;    // the box's line, "" when no box is shown
        const char* stored;
    };
    const Case cases[] = {
        {"3101", "31/01/  ", "    0131"},    // no year
        {"31  25", "31/  /25", "2025  31"},  // no month
        {" 10125", " 1/01/25", "202501 1"},  // a blank before the day's digit
        {"31012", "31/01/2 ", "  2 0131"},   // half a year
        {"", "", "        "},                // nothing typed: no date, allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        char date[8];
        std::memset(date, ' ', 8);
        get_date(0, 0, date);
        std::string box;
        std::string stored_at_box;
        const int typed_keys =
            static_cast<int>(std::strlen(c.typed)) + (std::strlen(c.typed) < 6 ? 1 : 0);
        const int first_key = screen.keys_read();
        screen.set_on_read([&] {
            if (screen.keys_read() - first_key == typed_keys) {
                box = screen.picture(9, 29, 7, 23);
                stored_at_box = text_of(date, 8);
            }
        });
        screen.push_text(c.typed);
        if (std::strlen(c.typed) < 6) screen.push_key(kKeyEnter);
        const bool boxed = c.box[0] != '\0';
        if (boxed) {
            screen.push_key(' ');        // closes the box
            screen.push_text("010326");  // a whole date, typed from the field's start
        }
        EXPECT_EQ(form_read(), kKeyEnter);
        expect_all_keys_used();
        if (boxed) {
            EXPECT_NE(box.find(" Illegal Date: "), std::string::npos) << box;
            EXPECT_NE(box.find(c.box), std::string::npos) << box;
            EXPECT_EQ(stored_at_box, c.stored);
            EXPECT_EQ(text_of(date, 8), "20260301");
        } else {
            EXPECT_EQ(text_of(date, 8), c.stored);
        }
        screen.set_on_read(nullptr);
        form_release(FieldRelease::kFreeNow);
        window_clear(0);
    }
}

TEST_F(FormTest, AfterTheIllegalDateBoxEditingGoesOnWhereTheLeavingKeyLeftTheCursor) {
    struct Case {
        int leaving_key;
        int cursor_after_box;
        const char* stored;  // after typing "1" there and Esc
    };
    const Case cases[] = {
        {kKeyEnter, 0, "20000210"},  // Enter puts the cursor to 0 before leaving
        {kKeyDown, 0, "20000210"},
        {kKeyUp, 6, "20100230"},  // the others leave it where it was, on the year
        {kKeyPgDn, 6, "20100230"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaving_key);
        char date[8];
        std::memcpy(date, "20000101", 8);  // day and month typed over: 30/02/00
        get_date(0, 0, date);
        int cursor = -1;
        int first_key = screen.keys_read();
        screen.set_on_read([&] {
            if (screen.keys_read() - first_key == 6) cursor = cursor_col();  // after the box
        });
        screen.push_text("3002");
        screen.push_keys({c.leaving_key, ' ', '1', kKeyEsc});
        EXPECT_EQ(form_read(), kKeyEsc);
        EXPECT_EQ(screen.keys_left(), 0u);
        EXPECT_EQ(cursor, c.cursor_after_box);
        EXPECT_EQ(text_of(date, 8), c.stored);
    }
}

TEST_F(FormTest, DateValidity) {
    struct Case {
        const char* typed;  // through "DD/MM/CCYY"
        bool valid;
    };
    const Case cases[] = {
        {"29021996", true},  {"29021900", false}, {"29022000", true},
        {"29021997", false}, {"31041997", false}, {"30041997", true},
        {"00011997", false}, {"01131997", false}, {"01001997", false},
        {"31121997", true},  {"31011997", true},  {"3 01 997", false},  // digits left blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        char date[8];
        std::memset(date, ' ', 8);
        get_date(0, 0, date);
        get_picture("DD/MM/CCYY");
        screen.push_text(c.typed);
        screen.push_key(kKeyEsc);  // closes the box of an invalid date, then leaves the form
        screen.push_key(kKeyEsc);
        form_read();
        int left = static_cast<int>(screen.keys_left());
        EXPECT_EQ(left, c.valid ? 2 : 0);
        while (screen.keys_left() > 0) screen.read_key();
    }
}

// Blanks count as zeros in the check, which would make this day 0 of month 0 and illegal. A wholly
// blank date therefore has to be let through on its own, or the user could not leave an optional
// date empty.
TEST_F(FormTest, BlankDateLeftWithEnterStaysBlankAndValid) {
    char date[8];
    std::memset(date, ' ', 8);
    get_date(0, 0, date);
    screen.push_key(kKeyEnter);
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();  // no box waited for a key
    EXPECT_EQ(text_of(date, 8), "        ");
    EXPECT_EQ(cells(0, 0, 8), "  /  /  ");
}

TEST_F(FormTest, PgDnStoresAndChecksBeforeEndingTheForm) {
    char text[3] = {' ', ' ', ' '};
    char date[8];
    std::memset(date, ' ', 8);
    get_char(0, 0, text);
    get_width(3, 3);
    get_date(1, 0, date);
    screen.push_keys({'a', kKeyPgDn});
    EXPECT_EQ(form_read(), kKeyPgDn);
    EXPECT_EQ(text_of(text, 3), "a  ");

    // An invalid date: the box, then editing goes on; a valid one ends with PgDn.
    form_release(FieldRelease::kFreeNow);
    std::memcpy(date, "20000101", 8);
    get_date(1, 0, date);
    screen.push_text("3102");  // 31/02/00
    screen.push_keys({kKeyPgDn, 'x', kKeyHome, '3', '0', '0', '1', kKeyPgDn});
    EXPECT_EQ(form_read(), kKeyPgDn);
    expect_all_keys_used();
    EXPECT_EQ(text_of(date, 8), "20000130");
}

TEST_F(FormTest, EscStoresTheFieldWithoutTheDateCheck) {
    char date[8];
    std::memcpy(date, "19920115", 8);
    get_date(0, 0, date);
    screen.push_text("3102");
    // Nothing is queued behind Esc that could close a box, so the form has to end on this key
    // although the date is not legal.
    screen.push_key(kKeyEsc);
    EXPECT_EQ(form_read(), kKeyEsc);
    expect_all_keys_used();
    // 31/02/92: stored although it is no date; the year was kept from the variable.
    EXPECT_EQ(text_of(date, 8), "19920231");
    EXPECT_EQ(cells(0, 0, 8), "31/02/92");
}

TEST_F(FormTest, CtrlQAlsoSkipsTheDateCheck) {
    char date[8];
    std::memset(date, ' ', 8);
    get_date(0, 0, date);
    screen.push_keys({'3', '1', '0', '2', ctrl_key('Q')});
    EXPECT_EQ(form_read(), ctrl_key('Q'));
    expect_all_keys_used();
    EXPECT_EQ(text_of(date, 8), "    0231");  // stored as typed, the year left blank
}

// --- Numbers ------------------------------------------------------------------------------

TEST_F(FormTest, PointInDoubleFieldRightAlignsTheIntegerPart) {
    double value = 0;
    get_double(0, 0, &value);
    get_width(10, 10);
    std::string shown;
    int cursor = -1;
    screen.set_on_read([&] {
        // At this point 1, 2 and the point have been handled and 5 is being asked for.
        if (screen.keys_read() == 3) {
            shown = cells(0, 0, 10);
            cursor = cursor_col();
        }
    });
    // The point moves the 12 up against the decimal point in column 7 and sets the decimals to 00,
    // with the cursor in column 8. The 5 then overwrites the first 0, so 12.00 becomes 12.50
    // without any shifting.
    screen.push_keys({'1', '2', '.', '5', kKeyEnter});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_EQ(shown, "     12.00");
    EXPECT_EQ(cursor, 8);  // on the first decimal place
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_EQ(cells(0, 0, 10), "     12.50");
}

TEST_F(FormTest, NumberFieldsFormatAndStore) {
    struct Case {
        char type;
        int width;
        const char* picture;
        std::vector<int> keys;
        const char* shown_after;
        double stored;
    };
    const Case cases[] = {
        // d: default width 8, 2 decimals, picture "#####.##"; the cursor skips the point once the
        // whole part is full, and "." typed there goes on to the decimals.
        {'d', 0, nullptr, {'1', '2', '3', '4', '5', '.', '6', '7'}, "12345.67", 12345.67},
        {'d', 0, nullptr, {'-', '4', '.', kKeyEnter}, "   -4.00", -4},
        {'d', 0, nullptr, {'1', '2', '.', '5', '.', kKeyEnter}, "   12.00", 12},  // "." again
        {'d', 0, "999.9", {'1', '2', '.', '3'}, " 12.3", 12.3},
        {'d', 0, nullptr, {kKeyEnter}, "    0.00", 0},
        {'i', 0, nullptr, {'4', '2', ctrl_key('Y'), kKeyEnter}, "  42", 42},
        {'i', 0, nullptr, {'-', '9', kKeyEnter}, "  -9", -9},
        {'i', 6, nullptr, {'9', '9', '9', '9', '9', '9'}, " 32767", 32767},  // held within 16 bits,
        {'l', 0, nullptr, {'7', '6', '5', '4', '3', '2', '1', '0'}, "76543210", 76543210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " " + c.shown_after);
        double d = 0;
        int16_t i = 0;
        int32_t l = 0;
        void* variable = c.type == 'd'   ? static_cast<void*>(&d)
                         : c.type == 'i' ? static_cast<void*>(&i)
                                         : static_cast<void*>(&l);
        get_at(0, 0, variable, c.type);
        get_picture(c.picture);
        get_width(0, c.width);
        for (int key : c.keys) screen.push_key(key);
        EXPECT_EQ(form_read(), kKeyEnter);
        EXPECT_EQ(screen.keys_left(), 0u);
        double stored = c.type == 'd' ? d : c.type == 'i' ? i : l;
        EXPECT_DOUBLE_EQ(stored, c.stored);
        int shown = static_cast<int>(std::strlen(c.shown_after));
        EXPECT_EQ(cells(0, 0, shown), c.shown_after);
        window_clear(0);
    }
    EXPECT_EQ(screen.underflows(), 0);
}

// --- The line editor ----------------------------------------------------------------------

TEST_F(FormTest, EditingKeys) {
    struct Case {
        const char* name;
        // Exactly eight characters, since eight bytes are copied from here whatever the length of
        // the string.
        const char* initial;
        const char* picture;
        // Backspace is Left followed by Del, which explains two of the cases. At position 0 Left
        // does nothing and Del removes the a. In 12-34 the cursor goes from 3 over the literal to
        // 1 and Del takes the 2, so the run "12" becomes "1 " while "-34" stays in place. End goes
        // behind the last character that is not blank, so the gap in "ab d" is kept.
        std::vector<int> keys;
        const char* stored;
    };
    const Case cases[] = {
        {"Home", "abcdefgh", nullptr, {kKeyRight, kKeyRight, kKeyHome, 'Z'}, "Zbcdefgh"},
        {"Ctrl-A", "abcdefgh", nullptr, {kKeyRight, ctrl_key('A'), 'Z'}, "Zbcdefgh"},
        {"End", "abc     ", nullptr, {kKeyEnd, 'Z'}, "abcZ    "},
        {"Ctrl-F", "ab d    ", nullptr, {ctrl_key('F'), 'Z'}, "ab dZ   "},
        // Past the end of a full field: the field is left as by Enter, "Z" is not read.
        {"End of a full field", "abcdefgh", nullptr, {kKeyEnd, 'Z'}, "abcdefgh"},
        {"Right", "abcdefgh", nullptr, {kKeyRight, 'Z'}, "aZcdefgh"},
        {"Ctrl-D", "abcdefgh", nullptr, {ctrl_key('D'), ctrl_key('D'), 'Z'}, "abZdefgh"},
        {"Right stops at the end",
         "abcdefgh",
         nullptr,
         {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight,
          kKeyRight, 'Z'},
         "abcdefgZ"},
        {"Left", "abcdefgh", nullptr, {kKeyRight, kKeyRight, kKeyLeft, 'Z'}, "aZcdefgh"},
        {"Ctrl-S", "abcdefgh", nullptr, {kKeyRight, ctrl_key('S'), 'Z'}, "Zbcdefgh"},
        {"Left at the start", "abcdefgh", nullptr, {kKeyLeft, 'Z'}, "Zbcdefgh"},
        {"Backspace", "abcdefgh", nullptr, {kKeyRight, kKeyRight, kKeyBackspace}, "acdefgh "},
        // Left does not move from the first position; Del then takes the character there.
        {"Backspace at the start", "abcdefgh", nullptr, {kKeyBackspace}, "bcdefgh "},
        {"Del", "abcdefgh", nullptr, {kKeyRight, kKeyDel}, "acdefgh "},
        {"Ctrl-G", "abcdefgh", nullptr, {ctrl_key('G'), ctrl_key('G')}, "cdefgh  "},
        {"Ctrl-Y", "abcdefgh", nullptr, {kKeyRight, kKeyRight, ctrl_key('Y')}, "ab      "},
        {"ignored control key", "abcdefgh", nullptr, {5, 24, 0, 'Z'}, "Zbcdefgh"},
        // Literals: the cursor skips them; Del and Ctrl-Y act within the run at the cursor.
        {"Right over a literal", "12-34---", "99-99", {kKeyRight, kKeyRight, '7'}, "12-74---"},
        {"Left over a literal",
         "12-34---",
         "99-99",
         {kKeyRight, kKeyRight, kKeyLeft, '7'},
         "17-34---"},
        {"Del within its run", "12-34---", "99-99", {kKeyDel}, "2 -34---"},
        {"Ctrl-Y within its run",
         "12-34-56",
         "99-99-99",
         {kKeyRight, kKeyRight, ctrl_key('Y')},
         "12-  -56"},
        {"Backspace over a literal",
         "12-34---",
         "99-99",
         {kKeyRight, kKeyRight, kKeyBackspace},
         "1 -34---"},
        {"literal put into the text", "12x34---", "99-99", {kKeyRight, kKeyRight, '5'}, "12-54---"},
        {"typing past the picture", "12-34   ", "99-99", {kKeyEnd, 'a', 'b', 'c'}, "12-34abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char text[8];
        std::memcpy(text, c.initial, 8);
        get_char(0, 0, text);
        get_width(8, 8);
        get_picture(c.picture);
        for (int key : c.keys) screen.push_key(key);
        // Typing at the last position leaves the field (as Enter) before this Esc is read.
        screen.push_key(kKeyEsc);
        int result = form_read();
        // An unread Esc means that the field was left before it, by a character in the last
        // position or by End on a full field, and both count as Enter. The loop below empties the
        // queue for the next case.
        EXPECT_EQ(result, screen.keys_left() == 0 ? kKeyEsc : kKeyEnter);
        while (screen.keys_left() > 0) screen.read_key();
        EXPECT_EQ(text_of(text, 8), c.stored);
    }
    EXPECT_EQ(screen.underflows(), 0);
}

// With abcdef and the cursor on c, X gives abXcde and Y then abXYcd: the length is fixed, so each
// inserted character costs the last one.
TEST_F(FormTest, InsertModePushesTheRestRightAndDropsTheLastCharacter) {
    char text[6];
    std::memcpy(text, "abcdef", 6);
    get_char(0, 0, text);
    get_width(6, 6);
    // A shape that the test does not expect, so that it fails if the callback does not record one.
    CursorShape shape_after_ins = CursorShape::kHidden;
    screen.set_on_read([&] {
        if (screen.keys_read() == 1) shape_after_ins = screen.cursor_shape();
    });
    screen.push_keys({kKeyIns, kKeyRight, kKeyRight, 'X', 'Y', kKeyEsc});
    form_read();
    EXPECT_EQ(text_of(text, 6), "abXYcd");
    EXPECT_EQ(shape_after_ins, CursorShape::kHalfBlock);
    EXPECT_TRUE(form_insert());

    // The setting lasts into the next form; Ctrl-V turns it off again, with the underline.
    std::memcpy(text, "abcdef", 6);
    get_char(0, 0, text);
    get_width(6, 6);
    screen.set_on_read(nullptr);
    // X is still inserted and gives Xabcde. Ctrl-V goes back to overwriting, so Y replaces the a
    // and the rest does not move.
    screen.push_keys({'X', ctrl_key('V'), 'Y', kKeyEsc});
    form_read();
    EXPECT_EQ(text_of(text, 6), "XYbcde");
    EXPECT_FALSE(form_insert());
    EXPECT_EQ(screen.cursor_shape(), CursorShape::kUnderline);
}

TEST_F(FormTest, InsertModeStaysWithinTheRunOfEditablePositions) {
    char text[5];
    std::memcpy(text, "12-34", 5);
    get_char(0, 0, text);
    get_picture("99-99");
    form_set_insert(true);
    // The 9 pushes the 1 to the right and the 2 drops out at the literal. If the text were shifted
    // as a whole, digits would cross the dash and the 34 behind it would change.
    screen.push_keys({'9', kKeyEsc});
    form_read();
    EXPECT_EQ(text_of(text, 5), "91-34");
}

TEST_F(FormTest, RefusedCharacterRingsTheBellAndChangesNothing) {
    char text[4];
    std::memcpy(text, "1234", 4);
    get_char(0, 0, text);
    get_picture("9999");
    // Both a and the point are refused by the picture; the point has its special meaning in number
    // fields and not in this text field. The cursor does not move on a refusal, so 7 still goes to
    // position 0.
    screen.push_keys({'a', '.', '7', kKeyEsc});
    form_read();
    EXPECT_EQ(bells(), "\a\a");
    EXPECT_EQ(text_of(text, 4), "7234");
}

TEST_F(FormTest, BellOnLeavingRingsForEveryFieldLeft) {
    char a = 'a', b = 'b';
    one_char(0, 0, &a);
    one_char(1, 0, &b);
    form_set_bell_on_leaving(true);
    // Enter leaves the first field, Up the second and Esc the first again: three bells, so the key
    // that ends the form counts as well.
    screen.push_keys({kKeyEnter, kKeyUp, kKeyEsc});
    form_read();
    EXPECT_EQ(bells(), "\a\a\a");
}

TEST_F(FormTest, UpperSettingAndExclamationMakeLettersUpperCase) {
    char a[3] = {' ', ' ', ' '};
    char b[3] = {' ', ' ', ' '};
    get_char(0, 0, a);
    // The exclamation mark acts on its own position only and X leaves letters as typed, so abc
    // becomes Abc. get_upper below acts on the whole field and makes def into DEF.
    get_picture("!XX");
    get_char(1, 0, b);
    get_width(3, 3);
    get_upper();
    screen.push_text("abcdef");
    form_read();
    EXPECT_EQ(text_of(a, 3), "Abc");
    EXPECT_EQ(text_of(b, 3), "DEF");
}

TEST_F(FormTest, LongTextScrollsToKeepTheCursorVisible) {
    char text[11];
    std::memcpy(text, "0123456789 ", 11);
    get_char(0, 0, text);
    // The first number is the length of the text and the second the cells on the screen; with the
    // second one smaller the text scrolls.
    get_width(11, 4);
    std::vector<std::string> shown;
    // One cell more than the field is wide, so text drawn past its right edge would show up here.
    screen.set_on_read([&] { shown.push_back(cells(0, 0, 5)); });
    // The last character that is not blank is at 9, so End goes to 10. Positions 7 to 10 then fill
    // the four cells: 7, 8, 9 and the blank.
    screen.push_keys({kKeyEnd, kKeyHome, kKeyEsc});
    form_read();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "0123 ");  // four cells shown, the window after them
    EXPECT_EQ(shown[1], "789  ");  // End: the last position is on the right edge
    EXPECT_EQ(shown[2], "0123 ");
}

// --- Showing, attributes, help line -----------------------------------------------------------

TEST_F(FormTest, FieldsUseTheirAttributeAndDelimitersTheWindows) {
    char a[3] = {'a', 'b', 'c'};
    form_delimiters('[', ']');
    // Column 5 leaves room for the left delimiter in column 4. The three characters take 5 to 7
    // and the right delimiter stands in 8, so the delimiters are outside the width of the field.
    get_char(0, 5, a);
    get_width(3, 3);
    std::vector<uint8_t> attrs_while_editing;
    screen.set_on_read([&] { attrs_while_editing.push_back(attr(0, 5)); });
    screen.push_key(kKeyEsc);
    form_read();
    EXPECT_EQ(cells(0, 4, 5), "[abc]");
    EXPECT_EQ(attr(0, 4), 0x1E);
    EXPECT_EQ(attr(0, 5), 0x70);
    EXPECT_EQ(attr(0, 8), 0x1E);
    EXPECT_EQ(window_attribute(-1), 0x1E);  // the window's attribute is back after the form
    EXPECT_FALSE(screen.cursor_visible());
}

TEST_F(FormTest, HelpLineShowsEachFieldsMessageAtRow24) {
    char a = ' ', b = ' ', c = ' ';
    one_char(0, 0, &a);
    get_message("A longer message for the first field");
    one_char(1, 0, &b);
    get_message("Second");
    one_char(2, 0, &c);
    std::vector<std::string> help;
    int help_attribute = -1;
    screen.set_on_read([&] {
        if (help.empty()) help_attribute = screen.attr_at(24, 0);
        help.push_back(row(24));
    });
    screen.push_keys({kKeyEnter, kKeyEnter, kKeyEsc});
    form_read();
    ASSERT_EQ(help.size(), 3u);
    EXPECT_EQ(help[0], "A longer message for the first field");
    EXPECT_EQ(help[1], "Second");     // no trace of the longer one
    EXPECT_EQ(help[2], "");           // a field without message takes it away
    EXPECT_EQ(help_attribute, 0x0E);  // the window's item attribute
    // What the help covered is back: the blank screen's cells.
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(screen.attr_at(24, 0), 7);
}

// The form ends in a field that has a message. The blank row therefore comes from the end of the
// form and not from moving to a field without one.
TEST_F(FormTest, HelpLineIsBlankedWhenTheFormEnds) {
    char a = ' ';
    one_char(0, 0, &a);
    get_message("Type a letter");
    screen.push_key(kKeyEsc);
    form_read();
    EXPECT_EQ(row(24), "");
}

// Zero accepts the field and any other value keeps the cursor in it. The function looks at the
// variable and not at the text being edited, so it works only because the field is stored before
// it is called.
int refuse_until_x(EntryField* field) {
    return *static_cast<char*>(field->variable) == 'x' ? 0 : 1;
}

TEST_F(FormTest, ValidFunctionKeepsTheCursorInTheFieldExceptOnEsc) {
    char a = ' ', b = ' ';
    one_char(0, 0, &a);
    get_valid(&refuse_until_x);
    one_char(1, 0, &b);
    // q fills the field, is stored and refused, and the cursor returns to the same position. x
    // overwrites it and is accepted, so b reaches the second field and ends the form.
    screen.push_keys({'q', 'x', 'b'});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_EQ(a, 'x');
    EXPECT_EQ(b, 'b');

    a = ' ';
    one_char(0, 0, &a);
    get_valid(&refuse_until_x);
    // q is stored and refused as before, but Esc ends the form all the same. The refused value
    // stays in the variable, so a caller has to look at the result before using it.
    screen.push_keys({'q', kKeyEsc});
    EXPECT_EQ(form_read(), kKeyEsc);
    EXPECT_EQ(a, 'q');
}

// A result other than zero is taken as the key and zero means that one is read from the keyboard.
// A function that did not return to zero would keep supplying keys, so this one stops as soon as
// the first position is filled.
int key_from_function(EntryField*, char* buffer, int value) {
    // First call: the key function answers with its value; afterwards a key is read.
    return buffer[0] == ' ' ? value : 0;
}

TEST_F(FormTest, KeyFunctionCanSupplyTheKey) {
    char a[2] = {' ', ' '};
    get_char(0, 0, a);
    get_width(2, 2);
    get_key_function(&key_from_function, 'K');
    // Only L is queued: K comes from the function and fills position 0, then L is read and fills
    // the last one, which ends the form as Enter.
    screen.push_keys({'L'});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_EQ(text_of(a, 2), "KL");
}

// --- Release ------------------------------------------------------------------------------

TEST_F(FormTest, FieldsAreReleasedAfterOneReadingByDefault) {
    char a = 'a';
    one_char(0, 0, &a);
    screen.push_key(kKeyEsc);
    form_read();
    EXPECT_EQ(window_record(form_window)->first_field, -1);
    // The live count covers the pool shared by the windows, so it shows that the entries were
    // given back and not merely unlinked from this window.
    EXPECT_EQ(toolkit_state().fields.live_count(), 0);
    EXPECT_EQ(form_read(), 0);
}

TEST_F(FormTest, ReleaseZeroKeepsTheFormForAnotherReading) {
    char a = 'a';
    EXPECT_EQ(form_release(FieldRelease::kKeepFields), 0);
    one_char(0, 0, &a);
    screen.push_keys({'b', 'c'});
    EXPECT_EQ(form_read(), kKeyEnter);
    EXPECT_EQ(form_read(), kKeyEnter);
    EXPECT_EQ(a, 'c');
    EXPECT_EQ(toolkit_state().fields.live_count(), 1);
    EXPECT_EQ(form_release(FieldRelease::kFreeNow), 0);  // frees at once
    EXPECT_EQ(toolkit_state().fields.live_count(), 0);
    EXPECT_EQ(window_record(form_window)->last_field, -1);
    get_message("nothing to set");  // setters without a field do nothing
    EXPECT_EQ(form_read(), 0);
}

TEST_F(FormTest, WindowCloseFreesItsFields) {
    char a = 'a';
    form_release(FieldRelease::kKeepFields);
    one_char(0, 0, &a);
    one_char(1, 0, &a);
    window_close(form_window);
    EXPECT_EQ(toolkit_state().fields.live_count(), 0);
}

// --- Helpers for the browse screen --------------------------------------------------------

TEST_F(FormTest, RowAttributeShowAllAndFirstField) {
    char a[2] = {'a', 'b'};
    int16_t n = 7;
    int row = -1, col = -1;
    EXPECT_FALSE(form_first_field(&row, &col));
    form_release(FieldRelease::kKeepFields);
    get_char(-1, 3, a);
    get_width(2, 2);
    get_int(-1, 10, &n);
    form_set_row(4);
    form_set_attribute(7);
    form_show_all();
    EXPECT_EQ(cells(4, 3, 11), "ab        7");
    EXPECT_EQ(attr(4, 3), 7);
    EXPECT_EQ(attr(4, 13), 7);
    ASSERT_TRUE(form_first_field(&row, &col));
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 3);
}

}  // namespace
}  // namespace toolkit_test
