// A period of entries' dates, as `--period P` gives it to the reports and the journal, and the
// walk filter that keeps the entries dated within one.
//
// P is a year (2024), a month (2024-03), a quarter (2024-Q1) or a day (2024-03-01), or a range
// of them: START..END, ..END or START.. (2024-03-01..2024-05-31, ..2024-06-30, 2024-07..), where
// START counts from the first day of what it names and END up to and including the last day of
// what it names. A date outside the calendar, a month above 12, a quarter above 4, year 0 and an
// END before START are refused. An entry whose date is blank or not a day of the calendar lies
// outside every period.
#pragma once

#include <string>

#include "tools/homebooks/date_text.h"

namespace homebooks {

struct Period {
    std::string from;  // the first day, CCYYMMDD; empty: no start
    std::string to;    // the last day, CCYYMMDD; empty: no end

    // Whether an entry's stored date (8 bytes, CCYYMMDD) is a day of the calendar within it.
    bool contains(const char* stored_date) const;
    // "2024-01-01 to 2024-03-31", "up to 2024-06-30" or "from 2024-07-01".
    std::string text() const;
};

// Reads P into *period. False with *error set to one line saying what is wrong.
bool parse_period(const std::string& text, Period* period, std::string* error);

// What the walk filter of the entries needs: the period and where DATE is in a record.
struct PeriodFilter {
    Period period;
    int date_offset = -1;  // below 0 (no DATE field): no entry is in the period
};

// A walk filter (tables::WalkFilter) keeping the entries dated within the period; the context
// is a PeriodFilter.
bool keeps_entry_in_period(const char* record, const void* filter);

}  // namespace homebooks
