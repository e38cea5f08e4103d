/*
 * Turns integers and doubles into text of a fixed width, with a field of asterisks standing for a
 * value that does not fit. Both formatters start from a blank field and let one helper set the
 * digits and sign; the double version first rounds the magnitude to text, then adds the point and
 * fraction itself.
 */
#include "toolkit/number_format.h"

#include <cmath>
#include <cstdlib>

#include "tables/decimal_text.h"

namespace toolkit {

namespace {

std::string stars(int width) {
    return std::string(static_cast<size_t>(width), '*');
}

// Places the digits right-aligned in `positions` characters with the sign before them; empty
// when they do not fit.
bool place_digits(std::string& field, int positions, const std::string& digits, bool negative) {
    int length = static_cast<int>(digits.size());
    // Both tests come before any write, so a false return leaves the field untouched. With 5
    // positions, -42 puts its digits at 3 and 4 and the sign at 2.
    if (length > positions) return false;
    if (negative && length == positions) return false;
    field.replace(static_cast<size_t>(positions - length), digits.size(), digits);
    if (negative) field[static_cast<size_t>(positions - length - 1)] = '-';
    return true;
}

// Rounds a magnitude to `decimals` places, half away from zero on its shortest decimal form
// (tables::decimal_text), and splits the result at its point.
void round_decimal(double magnitude, int decimals, std::string& integer_digits,
                   std::string& fraction_digits) {
    // The largest double has 309 integer digits, so with a point and 15 decimals there is ample
    // room.
    char text[400];
    int n = tables::decimal_text(magnitude, decimals, text, sizeof text);
    std::string all(text, n > 0 ? size_t(n) : 0);
    size_t point = all.find('.');
    integer_digits = all.substr(0, point);
    fraction_digits = point == std::string::npos ? std::string() : all.substr(point + 1);
}

}  // namespace

std::string format_long(int64_t value, int width) {
    bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest int64_t value defined, where -value would
    // overflow.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (width < 1) {
        int w = -width;
        if (negative || static_cast<int>(digits.size()) > w) return stars(w);
        return std::string(static_cast<size_t>(w) - digits.size(), '0') + digits;
    }
    std::string field(static_cast<size_t>(width), ' ');
    if (!place_digits(field, width, digits, negative)) return stars(width);
    return field;
}

std::string format_double(double value, int width, int decimals) {
    int w = std::abs(width);
    if (w > 128) w = 128;
    int d = decimals < 1 ? 0 : decimals;
    if (d > 15) d = 15;
    // Leaves room for the point. Width 4 with 3 or more decimals gives no integer positions, hence
    // "****".
    if (d > w - 1) d = w - 1 > 0 ? w - 1 : 0;
    if (w == 0) return std::string();
    if (!std::isfinite(value)) return stars(w);

    std::string integer_digits;
    std::string fraction_digits;
    round_decimal(std::fabs(value), d, integer_digits, fraction_digits);
    // A value that rounds to zero shows no sign.
    bool negative = value < 0 && (integer_digits != "0" ||
                                  fraction_digits.find_first_not_of('0') != std::string::npos);

    std::string field(static_cast<size_t>(w), ' ');
    // For -3.14159 in width 8 with 2 decimals this is 5: the digit goes to 4, the sign to 3, the
    // point to 5, giving "   -3.14".
    int integer_positions = d > 0 ? w - d - 1 : w;
    if (!place_digits(field, integer_positions, integer_digits, negative)) return stars(w);
    if (d > 0) {
        field[static_cast<size_t>(integer_positions)] = '.';
        field.replace(static_cast<size_t>(integer_positions + 1), static_cast<size_t>(d),
                      fraction_digits);
    }
    return field;
}

}  // namespace toolkit
