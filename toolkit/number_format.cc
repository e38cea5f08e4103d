#include "toolkit/number_format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace toolkit {

namespace {

std::string stars(int width) {
    return std::string(static_cast<size_t>(width), '*');
}

// Places the digits right-aligned in `positions` characters with the sign before them; empty
// when they do not fit.
bool place_digits(std::string& field, int positions, const std::string& digits, bool negative) {
    int length = static_cast<int>(digits.size());
    if (length > positions) return false;
    if (negative && length == positions) return false;
    field.replace(static_cast<size_t>(positions - length), digits.size(), digits);
    if (negative) field[static_cast<size_t>(positions - length - 1)] = '-';
    return true;
}

}  // namespace

std::string format_long(int64_t value, int width) {
    bool negative = value < 0;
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
    if (d > w - 1) d = w - 1 > 0 ? w - 1 : 0;
    if (w == 0) return std::string();
    if (!std::isfinite(value)) return stars(w);

    // Round half away from zero at the last decimal, then split into integer and fraction. The
    // nudge of a few units in the last place lets a decimal half that binary holds a hair below
    // (2.345 is 2.34499999...) round up as written.
    double magnitude = std::fabs(value);
    std::string integer_digits;
    std::string fraction_digits;
    double scale = std::pow(10.0, d);
    double exact = magnitude * scale;
    double scaled = std::floor(exact + 0.5 + exact * 4 * DBL_EPSILON);
    if (scaled < 9.0e18) {
        uint64_t units = static_cast<uint64_t>(scaled);
        uint64_t divisor = static_cast<uint64_t>(scale);
        integer_digits = std::to_string(units / divisor);
        std::string fraction = std::to_string(units % divisor);
        if (d > 0)
            fraction_digits = std::string(static_cast<size_t>(d) - fraction.size(), '0') + fraction;
    } else {
        char text[400];
        std::snprintf(text, sizeof text, "%.*f", d, magnitude);
        std::string all = text;
        size_t point = all.find('.');
        integer_digits = all.substr(0, point);
        if (point != std::string::npos) fraction_digits = all.substr(point + 1);
    }
    // A value that rounds to zero shows no sign.
    bool negative = value < 0 && (integer_digits != "0" ||
                                  fraction_digits.find_first_not_of('0') != std::string::npos);

    std::string field(static_cast<size_t>(w), ' ');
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
