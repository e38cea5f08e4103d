#include "tables/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tables {

int decimal_text(double value, int decimals, char* out, size_t size) {
    if (!std::isfinite(value) || decimals < 0 || decimals > 15) return -1;
    // The shortest fixed form of a finite double has at most 309 integer digits and 17
    // significant fraction digits after the leading zeros of a tiny value (up to 324 places).
    char shortest[700];
    auto result = std::to_chars(shortest, shortest + sizeof shortest, std::fabs(value),
                                std::chars_format::fixed);
    if (result.ec != std::errc()) return -1;
    size_t length = static_cast<size_t>(result.ptr - shortest);
    const char* point = static_cast<const char*>(std::memchr(shortest, '.', length));
    size_t integer_length = point ? static_cast<size_t>(point - shortest) : length;
    const char* fraction = point ? point + 1 : shortest + length;
    size_t fraction_length = point ? length - integer_length - 1 : 0;

    // One spare place in front for a carry out of the top digit.
    size_t needed = 1 + integer_length + (decimals > 0 ? 1 + size_t(decimals) : 0) + 1;
    if (needed > size) return -1;
    char* p = out + 1;
    std::memcpy(p, shortest, integer_length);
    size_t n = integer_length;
    if (decimals > 0) {
        p[n++] = '.';
        for (int i = 0; i < decimals; ++i) {
            p[n++] = size_t(i) < fraction_length ? fraction[i] : '0';
        }
    }
    bool round_up = fraction_length > size_t(decimals) && fraction[decimals] >= '5';
    if (round_up) {
        size_t at = n;
        bool carry = true;
        while (carry && at > 0) {
            --at;
            if (p[at] == '.') continue;
            if (p[at] == '9') {
                p[at] = '0';
            } else {
                ++p[at];
                carry = false;
            }
        }
        if (carry) {
            out[0] = '1';
            out[n + 1] = 0;
            return static_cast<int>(n + 1);
        }
    }
    std::memmove(out, p, n);
    out[n] = 0;
    return static_cast<int>(n);
}

}  // namespace tables
