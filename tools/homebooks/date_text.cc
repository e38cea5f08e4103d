/*
 * Walks the format and the text side by side: date tokens consume digits or a month name, and
 * other characters must match exactly. The parts are joined into eight digits and checked as a
 * date before the caller's string is written, so a failed parse leaves it unchanged.
 */
#include "tools/homebooks/date_text.h"

#include <cstdio>

#include "tools/homebooks/journal.h"

namespace homebooks {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads up to max digits (at least min) at text[*i].
bool read_digits(const std::string& text, size_t* i, size_t min, size_t max, int* value) {
    // The index moves past the digits read even when they are too few, so callers give up on
    // false.
    size_t n = 0;
    int v = 0;
    while (n < max && *i < text.size() && is_digit(text[*i])) {
        v = v * 10 + (text[*i] - '0');
        ++*i;
        ++n;
    }
    *value = v;
    return n >= min;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool read_month_name(const std::string& text, size_t* i, int* month) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    if (*i + 3 > text.size()) return false;
    for (int m = 0; m < 12; ++m) {
        const char* name = kMonths[m];
        if (lower(text[*i]) == name[0] && lower(text[*i + 1]) == name[1] &&
            lower(text[*i + 2]) == name[2]) {
            *month = m + 1;
            *i += 3;
            return true;
        }
    }
    return false;
}

// The year of those ending in yy that lies from this_year - 80 to this_year + 19.
int two_digit_year(int yy, int this_year) {
    // In 2024 the window starts at 1944: 44 gives 1944, while 43 gives -1901 % 100 = -1, raised to
    // 99, hence 2043.
    return this_year - 80 + ((yy - (this_year - 80)) % 100 + 100) % 100;
}

}  // namespace

bool parse_statement_date(const std::string& text, const std::string& format, int this_year,
                          std::string* date) {
    int day = 0;
    int month = 0;
    // Stays -1 when the format has no year, which the range check after the loop refuses.
    int year = -1;
    size_t i = 0;
    size_t f = 0;
    while (f < format.size()) {
        // Longer tokens are tested first, or YYYY would be read as YY twice and MMM as MM then M.
        if (format.compare(f, 4, "YYYY") == 0) {
            if (!read_digits(text, &i, 4, 4, &year)) return false;
            f += 4;
        } else if (format.compare(f, 2, "YY") == 0) {
            int yy = 0;
            if (!read_digits(text, &i, 2, 2, &yy)) return false;
            year = two_digit_year(yy, this_year);
            f += 2;
        } else if (format.compare(f, 3, "MMM") == 0) {
            if (!read_month_name(text, &i, &month)) return false;
            f += 3;
        } else if (format[f] == 'M' || format[f] == 'D') {
            // DD and MM take two digits, D and M one or two.
            bool two = f + 1 < format.size() && format[f + 1] == format[f];
            int* target = format[f] == 'M' ? &month : &day;
            // A single D or M takes a second digit when one follows, so D/M reads both 5/3 and
            // 15/12.
            if (!read_digits(text, &i, two ? 2 : 1, 2, target)) return false;
            f += two ? 2 : 1;
        } else {
            if (i >= text.size() || text[i] != format[f]) return false;
            ++i;
            ++f;
        }
    }
    if (i != text.size() || year < 1 || year > 9999) return false;
    char stored[16];
    std::snprintf(stored, sizeof stored, "%04d%02d%02d", year % 10000, month % 100, day % 100);
    if (!valid_stored_date(stored)) return false;
    *date = stored;
    return true;
}

std::string iso_date(const std::string& date) {
    // Text of another length is returned unchanged.
    if (date.size() != 8) return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

}  // namespace homebooks
