// Decimal text of a number rounded to a number of places, shared by the numeric fields of tables
// and the number fields of the screen.
#pragma once

#include <cstddef>

namespace tables {

// Writes the magnitude of value rounded to `decimals` places (0 to 15) as "digits" or
// "digits.fraction" (at least one integer digit, exactly `decimals` fraction digits) into out,
// NUL-terminated, and returns its length; -1 when value is not finite or out is too small.
//
// Rounding is half away from zero on the value's shortest decimal form, the digits that read back
// as the same double: a decimal half that binary holds a hair below (2.345 is 2.34499999...)
// rounds up as it was written, and large values keep their exact last digits.
int decimal_text(double value, int decimals, char* out, size_t size);

}  // namespace tables
