// Fixed-width number fields of window_write_int, window_write_long and window_write_double.
#include "toolkit/number_format.h"

#include <gtest/gtest.h>

namespace {

using toolkit::format_double;
using toolkit::format_long;

struct LongCase {
    long value;
    int width;
    const char* text;
};

class FormatLongTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(FormatLongTest, Formats) {
    EXPECT_EQ(format_long(GetParam().value, GetParam().width), GetParam().text)
        << GetParam().value << " in " << GetParam().width;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatLongTest,
    ::testing::Values(LongCase{-5, 3, " -5"}, LongCase{0, 3, "  0"}, LongCase{-123, 3, "***"},
                      LongCase{1234, 3, "***"}, LongCase{123, 3, "123"}, LongCase{-12, 3, "-12"},
                      LongCase{7, 1, "7"}, LongCase{-7, 1, "*"}, LongCase{42, 6, "    42"},
                      // A width below 1 keeps the zeros; a negative value cannot be shown.
                      LongCase{42, -5, "00042"}, LongCase{0, -3, "000"}, LongCase{-4, -3, "***"},
                      LongCase{12345, -3, "***"}, LongCase{2147483647L, 10, "2147483647"},
                      LongCase{-2147483647L - 1, 11, "-2147483648"},
                      LongCase{-2147483647L - 1, 10, "**********"}));

struct DoubleCase {
    double value;
    int width;
    int decimals;
    const char* text;
};

class FormatDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(FormatDoubleTest, Formats) {
    const DoubleCase& c = GetParam();
    EXPECT_EQ(format_double(c.value, c.width, c.decimals), c.text)
        << c.value << " in " << c.width << "," << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDoubleTest,
    ::testing::Values(
        DoubleCase{1234.5, 10, 2, "   1234.50"}, DoubleCase{-0.5, 10, 2, "     -0.50"},
        DoubleCase{0.0, 10, 2, "      0.00"}, DoubleCase{0.25, 8, 2, "    0.25"},
        DoubleCase{-1234.5, 8, 2, "-1234.50"}, DoubleCase{12345.5, 8, 2, "12345.50"},
        // Integer digits that do not fit, or no room for the sign: all asterisks.
        DoubleCase{123456.0, 8, 2, "********"}, DoubleCase{-12345.5, 8, 2, "********"},
        // Rounding at the last decimal, half away from zero (also for decimal halves such as
        // 2.345 that binary holds a hair below), carrying into the integer part.
        DoubleCase{2.345, 8, 2, "    2.35"}, DoubleCase{0.125, 8, 2, "    0.13"},
        DoubleCase{9.999, 8, 2, "   10.00"}, DoubleCase{-9.999, 8, 2, "  -10.00"},
        DoubleCase{99999.996, 8, 2, "********"}, DoubleCase{1.005, 6, 1, "   1.0"},
        // Wide fields with many decimals or large values keep their exact last digit.
        DoubleCase{1.0, 20, 15, "   1.000000000000000"},
        DoubleCase{6e12, 20, 2, "    6000000000000.00"},
        DoubleCase{1e15, 22, 2, "   1000000000000000.00"},
        DoubleCase{-123456789012.5, 20, 0, "       -123456789013"},
        // A value that rounds to zero shows no sign.
        DoubleCase{-0.001, 8, 2, "    0.00"},
        // No decimals: the integer part fills the width, rounded.
        DoubleCase{2.5, 4, 0, "   3"}, DoubleCase{-2.4, 4, -1, "  -2"},
        // Decimals are at most width - 1 and at most 15; the width is taken as its absolute value.
        DoubleCase{1.5, 4, 5, "****"}, DoubleCase{1.5, 4, 2, "1.50"},
        DoubleCase{1.25, -6, 2, "  1.25"}, DoubleCase{0.1, 20, 18, "   0.100000000000000"}));

TEST(FormatDoubleWidth, IsAtMost128) {
    EXPECT_EQ(format_double(1.0, 200, 2).size(), 128u);
    EXPECT_EQ(format_double(1.0, 200, 2).substr(124), "1.00");
}

}  // namespace
