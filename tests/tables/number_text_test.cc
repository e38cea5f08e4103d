// The numbers of field texts: a text that is a decimal number (blanks, a sign, digits with at
// most one point, blanks) reads exactly as strtod and strtol read it, bit for bit, whether the
// quick parse of the usual fixed-point text or the slow way reads it; any other text (an
// exponent, hexadecimal, "nan", "inf", blanks between the digits, letters) reads as 0, so that no
// value read from a field is ever infinite or NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tables/expression.h"

namespace {

uint64_t bits(double value) {
    uint64_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// What the layer read before the quick parse: the text (at most 259 bytes) through strtod/strtol.
double reference_value(const std::string& text) {
    std::string copy = text.substr(0, 259);
    return std::strtod(copy.c_str(), nullptr);
}
int32_t reference_int(const std::string& text) {
    std::string copy = text.substr(0, 259);
    return int32_t(std::strtol(copy.c_str(), nullptr, 10));
}

// Whether strtod, reading the text (to its first NUL) after its blanks, takes only signs,
// digits and points, at least one digit, and leaves nothing but blanks behind: a decimal number.
bool decimal_number(const std::string& text) {
    std::string copy = text.substr(0, 259).c_str();
    size_t begin = copy.find_first_not_of(' ');
    if (begin == std::string::npos) return false;
    const char* start = copy.c_str() + begin;
    char* end = nullptr;
    std::strtod(start, &end);
    std::string taken(start, static_cast<const char*>(end));
    if (taken.empty() || taken.find_first_not_of("+-.0123456789") != std::string::npos)
        return false;
    if (taken.find_first_of("0123456789") == std::string::npos) return false;
    return std::string(end).find_first_not_of(' ') == std::string::npos;
}

void expect_same(const std::string& text) {
    const bool number = decimal_number(text);
    double got = tables::text_value(text.data(), int(text.size()));
    double want = number ? reference_value(text) : 0.0;
    EXPECT_TRUE(std::isfinite(got)) << "\"" << text << "\"";
    EXPECT_EQ(bits(got), bits(want)) << "\"" << text << "\": " << got << " against " << want;
    EXPECT_EQ(tables::text_int(text.data(), int(text.size())), number ? reference_int(text) : 0)
        << "\"" << text << "\"";
    EXPECT_EQ(tables::number_text(text.data(), int(text.size())), number) << "\"" << text << "\"";
}

TEST(NumberTextTest, NumbersReadAsStrtodAndStrtolReadThemAndAnythingElseAsZero) {
    const char* texts[] = {
        "",
        "        ",
        "   12.50",
        "  -12.50",
        "   -0.00",
        "-0",
        "+3",
        "5.",
        ".5",
        "-.5",
        "0",
        "   0.10",
        "99999.99",
        "99999.995",
        "0.1",
        "0.3",
        "1234567.89",
        "  -  5",
        "- 5",
        "1e5",
        "1E-2",
        " 12 34",
        "12abc",
        "12.5x",
        "\t12",
        "\n 7",
        "0x1A",
        "1.2.3",
        ".",
        "-",
        "+",
        "-.",
        "inf",
        "-infinity",
        "nan",
        "     nan",
        "    -inf",
        "   1e+05",
        "  1 2.00",
        "   1.5E2",
        " 0x10.00",
        "12.50   ",
        "********",
        "123456789",
        "1234567890",
        "-2147483648",
        "9999999999",
        "123456789012345678",
        "1234567890123456789",
        "9007199254740992",
        "9007199254740993",
        "90071992547409.93",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "00000000000000000012.5",
        "12.500000000000000000000",
        "   3.14159265358979",
        "2.7182818284590452353602874",
    };
    for (const char* text : texts) expect_same(text);
    // A NUL inside the field ends the text, as it did for strtod.
    expect_same(
        std::string("12\0"
                    "34",
                    5));
    expect_same(std::string("  1.5\0", 6));
    // Longer than 259 bytes: only the first 259 count.
    expect_same(std::string(258, ' ') + "12");
    expect_same(std::string(250, ' ') + "1.25000000");
}

TEST(NumberTextTest, RandomFieldTextsReadAsStrtodAndStrtolReadThemOrAsZero) {
    std::mt19937_64 random(20240611);
    char text[64];
    for (int i = 0; i < 200000; ++i) {
        int width = 1 + int(random() % 20);
        int decimals = int(random() % 8);
        // Values of every size a field holds, and some no field does.
        double magnitude = std::pow(10.0, double(random() % 19));
        double value = (double(random() % 2000001) - 1000000.0) / 1000000.0 * magnitude;
        std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
        expect_same(text);
        // Texts of field characters in any order.
        static const char kAlphabet[] = " 0123456789.-+";
        std::string jumble;
        int length = 1 + int(random() % 12);
        for (int k = 0; k < length; ++k) jumble += kAlphabet[random() % (sizeof kAlphabet - 1)];
        expect_same(jumble);
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
