// Dates as statements write them, read through a format of DD, D (day, one or two digits), MM,
// M, MMM (Jan..Dec, any case), YYYY, YY and the characters between them, into the books'
// CCYYMMDD. A two-digit year takes the century that puts it from 80 years before this year to 19
// years after it.
#pragma once

#include <string>

namespace homebooks {

// The date text through the format as CCYYMMDD; false when it does not fit the format or names
// no real day.
bool parse_statement_date(const std::string& text, const std::string& format, int this_year,
                          std::string* date);

// CCYYMMDD as CCYY-MM-DD.
std::string iso_date(const std::string& date);

}  // namespace homebooks
