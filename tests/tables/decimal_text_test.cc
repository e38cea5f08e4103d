// Decimal text of numbers: rounding half away from zero on the shortest decimal form, carries,
// and large values keeping their exact last digits.
#include "tables/decimal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecimalCase {
    double value;
    int decimals;
    const char* text;
};

class DecimalTextTest : public ::testing::TestWithParam<DecimalCase> {};

// A refusal returns -1, which is turned into an empty string here, so it fails the comparison
// instead of building a string of a negative length.
TEST_P(DecimalTextTest, RoundsAsWritten) {
    const DecimalCase& c = GetParam();
    char out[400];
    int n = tables::decimal_text(c.value, c.decimals, out, sizeof out);
    EXPECT_EQ(std::string(out, n > 0 ? size_t(n) : 0), c.text);
}

// 9.995 is held in binary as slightly less than it reads, yet must give "10.00", the carry adding
// a digit. -0.5 gives "1": it rounds away from zero and its sign does not appear in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalTextTest,
    ::testing::Values(DecimalCase{12.5, 2, "12.50"}, DecimalCase{2.345, 2, "2.35"},
                      DecimalCase{0.125, 2, "0.13"}, DecimalCase{99999.995, 2, "100000.00"},
                      DecimalCase{9.995, 2, "10.00"}, DecimalCase{0.004, 2, "0.00"},
                      DecimalCase{-0.5, 0, "1"}, DecimalCase{2.5, 0, "3"},
                      DecimalCase{2.4999, 0, "2"}, DecimalCase{1e-20, 2, "0.00"},
                      DecimalCase{1234567890123.45, 2, "1234567890123.45"},
                      DecimalCase{1e15, 2, "1000000000000000.00"},
                      DecimalCase{1.0, 15, "1.000000000000000"}, DecimalCase{7, 0, "7"}));

TEST(DecimalText, RefusesWhatCannotBeWritten) {
    char out[8];
    EXPECT_EQ(tables::decimal_text(1.0 / 0.0, 2, out, sizeof out), -1);
    EXPECT_EQ(tables::decimal_text(123456.0, 2, out, sizeof out), -1);  // needs 10 bytes
    // One more decimal than the largest number accepted above, 15; the buffer is too small as
    // well.
    EXPECT_EQ(tables::decimal_text(1.0, 16, out, sizeof out), -1);
    // The returned length leaves out the closing NUL, which is written all the same.
    EXPECT_EQ(tables::decimal_text(12.0, 2, out, sizeof out), 5);
    EXPECT_STREQ(out, "12.00");
}

}  // namespace
