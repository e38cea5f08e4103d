// Numbers formatted into fixed-width fields, as the windows write them and entry forms show them.
//
// format_long: the digits right-aligned in exactly `width` characters with leading blanks (the
// last position always keeps its digit), "-" just left of the first digit; all "*" when the
// digits or the sign do not fit. A width below 1 means its absolute value with the leading zeros
// kept, and then a negative value gives all "*".
//
// format_double: `width` characters (absolute value, at most 128) with `decimals` places (below 1
// none, at most 15 and at most width - 1); "." at width - decimals - 1, the rounded integer part
// right-aligned before it ("0" below 1), "-" just left of the first digit; all "*" when the
// integer digits or the sign do not fit.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

std::string format_long(int64_t value, int width);
std::string format_double(double value, int width, int decimals);

}  // namespace toolkit
