/*
 * Turns the text of a period into two eight-digit day strings and tests stored dates against them.
 * parse_period splits a range at its dots, has read_span work out the first and last day of what
 * each side names, and keeps the start's first day and the end's last. The strings are zero-padded
 * with the year first, so comparing them as text is comparing them as dates; contains and the
 * check for a reversed range both rest on that.
 */
#include "tools/homebooks/period.h"

#include <cstdio>
#include <cstring>

#include "tools/homebooks/journal.h"

namespace homebooks {

namespace {

constexpr const char* kForms =
    " (a period is a year, month, quarter or day, or a range of them: 2024, 2024-03, 2024-Q1, "
    "2024-03-01..2024-05-31, ..2024-06-30, 2024-07..)";

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// The length is tested first, so text that is too short gives false and is not read past its end.
bool all_digits(const std::string& text, size_t from, size_t count) {
    if (from + count > text.size()) return false;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// Has no checks of its own: all_digits must have passed the same stretch first.
int number_at(const std::string& text, size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it picks the array element.
int days_in(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
}

// The remainders hold each part to its width, so the result has eight digits: 2024, 3, 1 gives
// 20240301.
std::string stored(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year % 10000, month % 100, day % 100);
    return text;
}

// The first and last day of one year, quarter, month or day. False with *error set.
bool read_span(const std::string& text, std::string* first, std::string* last, std::string* error) {
    if (!all_digits(text, 0, 4)) {
        *error = "not a period" + std::string(kForms);
        return false;
    }
    const int year = number_at(text, 0, 4);
    if (year == 0) {
        *error = "there is no year 0";
        return false;
    }
    if (text.size() == 4) {
        *first = stored(year, 1, 1);
        *last = stored(year, 12, 31);
        return true;
    }
    if (text.size() == 7 && text[4] == '-' && text[5] == 'Q' && all_digits(text, 6, 1)) {
        // Quarter q ends with month q * 3 and starts two months earlier, so 2024-Q2 runs from
        // 20240401 to 20240630.
        const int quarter = number_at(text, 6, 1);
        if (quarter < 1 || quarter > 4) {
            *error = "there is no quarter " + std::to_string(quarter) + " (Q1 to Q4)";
            return false;
        }
        *first = stored(year, quarter * 3 - 2, 1);
        *last = stored(year, quarter * 3, days_in(year, quarter * 3));
        return true;
    }
    const bool month_form = text.size() == 7 && text[4] == '-' && all_digits(text, 5, 2);
    const bool day_form = text.size() == 10 && text[4] == '-' && all_digits(text, 5, 2) &&
                          text[7] == '-' && all_digits(text, 8, 2);
    // Both forms fix the length, so 2024-3 and 2024-03-1 are refused here.
    if (!month_form && !day_form) {
        *error = "not a period" + std::string(kForms);
        return false;
    }
    const int month = number_at(text, 5, 2);
    // Must come before days_in and kMonthNames, which take month - 1 as an index.
    if (month < 1 || month > 12) {
        *error = "there is no month " + std::to_string(month) + " (01 to 12)";
        return false;
    }
    if (month_form) {
        *first = stored(year, month, 1);
        *last = stored(year, month, days_in(year, month));
        return true;
    }
    const int day = number_at(text, 8, 2);
    if (day < 1 || day > days_in(year, month)) {
        *error = std::string(kMonthNames[month - 1]) + " " + std::to_string(year) + " has no day " +
                 std::to_string(day);
        return false;
    }
    *first = *last = stored(year, month, day);
    return true;
}

}  // namespace

bool Period::contains(const char* stored_date) const {
    // A blank date sorts before digits and would otherwise pass a period with no start.
    if (!valid_stored_date(stored_date)) return false;
    if (!from.empty() && std::memcmp(stored_date, from.data(), 8) < 0) return false;
    if (!to.empty() && std::memcmp(stored_date, to.data(), 8) > 0) return false;
    return true;
}

std::string Period::text() const {
    if (from.empty()) return "up to " + iso_date(to);
    if (to.empty()) return "from " + iso_date(from);
    return iso_date(from) + " to " + iso_date(to);
}

bool parse_period(const std::string& text, Period* period, std::string* error) {
    std::string reason;
    Period read;
    const size_t dots = text.find("..");
    std::string ignored;
    bool good = false;
    if (dots == std::string::npos) {
        good = read_span(text, &read.from, &read.to, &reason);
    } else {
        const std::string start = text.substr(0, dots);
        const std::string end = text.substr(dots + 2);
        if (start.empty() && end.empty()) {
            reason = "a range needs a start, an end or both" + std::string(kForms);
        } else {
            // 2024-02..2024-03 gives 20240201 from the first side and 20240331 from the second. A
            // bad start is reported without looking at the end.
            good = (start.empty() || read_span(start, &read.from, &ignored, &reason)) &&
                   (end.empty() || read_span(end, &ignored, &read.to, &reason));
        }
        // Compares whole days, so 2024-03..2024 is good: it runs from 20240301 to 20241231.
        if (good && !read.from.empty() && !read.to.empty() && read.to < read.from) {
            reason =
                "its end " + iso_date(read.to) + " comes before its start " + iso_date(read.from);
            good = false;
        }
    }
    if (!good) {
        *error = "--period \"" + text + "\": " + reason;
        return false;
    }
    *period = read;
    return true;
}

bool keeps_entry_in_period(const char* record, const void* filter) {
    const auto& f = *static_cast<const PeriodFilter*>(filter);
    // The offset is tested before it is added to record.
    return f.date_offset >= 0 && f.period.contains(record + f.date_offset);
}

}  // namespace homebooks
