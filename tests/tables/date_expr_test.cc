// expr_value and date_format.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ctime>

#include "tables/tables.h"

namespace {

// A run of letters sets the width of its output: MMM cuts April to "Apr", while MMMM pads May to
// "May " before the literal space, giving "May  05". A single letter is not a run and passes
// through as text. For a blank, short or impossible date the separators stay and each letter place
// becomes a blank, so the text keeps the picture's width.
TEST(DateFormatTest, PictureRules) {
    struct Case {
        const char* date;
        const char* picture;
        const char* text;
    };
    const Case cases[] = {
        {"19930421", "DD/MM/YY", "21/04/93"},
        {"19930421", "DD MMM YY", "21 Apr 93"},
        {"20261223", "CCYYMMDD", "20261223"},
        {"20261223", "DD.MM.CCYY", "23.12.2026"},
        {"20260905", "MMMMMMMMM", "September"},
        {"20260505", "MMMM DD", "May  05"},  // the name padded to the run
        {"20260101", "MMMMMMMMMMMM", "January     "},
        {"20261223", "Date: DD", "Date: 23"},  // other characters are literal
        {"20261223", "D M Y C", "D M Y C"},    // single letters too
        {"        ", "DD/MM/YY", "  /  /  "},  // a blank date: blanks in the digit places
        {"        ", "DD MMM YY",
         "   "
         "    "
         "  "},
        {"20261323", "DD/MM/YY", "  /  /  "},  // no month 13
        {"2026", "DD/MM/YY", "  /  /  "},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(date_format(c.date, c.picture), c.text) << c.date << " " << c.picture;
    }
    // A null date prints like a blank one.
    EXPECT_STREQ(date_format(nullptr, "DD/MM"), "  /  ");
}

TEST(ExprValueTest, DateAndTimeOfToday) {
    std::time_t before = std::time(nullptr);
    const char* date = expr_value("date()");
    ASSERT_NE(date, nullptr);
    // Copied before the next expr_value call, so the checks below do not depend on the first
    // pointer staying good.
    std::string d = date;
    // Upper case and outer blanks must not matter to the lookup.
    const char* time = expr_value(" TIME() ");
    ASSERT_NE(time, nullptr);
    std::string t = time;
    std::time_t after = std::time(nullptr);
    ASSERT_EQ(d.size(), 8u);
    for (char c : d) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
    std::tm local = {};
    localtime_r(&before, &local);
    char expected[9];
    std::strftime(expected, sizeof expected, "%Y%m%d", &local);
    // The expected date comes from the clock before the calls. It is compared only when both clock
    // readings are the same second, since midnight could otherwise fall between them.
    if (before == after) {
        EXPECT_EQ(d, expected);
    }
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(t[5], ':');
    int hours = std::stoi(t.substr(0, 2));
    EXPECT_LT(hours, 24);
    EXPECT_EQ(expr_value("REF"), nullptr);
    EXPECT_EQ(expr_value(""), nullptr);
    EXPECT_EQ(expr_value(nullptr), nullptr);
}

}  // namespace
