// A bank statement read through the import rules: each record of the CSV becomes a line with its
// date, amount, details, reference and nominal in the form the entries table stores them. Every
// fault of a line names the line of the file it is on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/homebooks/import_rules.h"

namespace homebooks {

struct StatementLine {
    int line = 0;           // the line of the file the record starts on
    std::string date;       // CCYYMMDD
    int64_t cents = 0;      // more than 0 received into the book, less than 0 paid out of it
    std::string details;    // code page 437, at most the DETAILS width, no trailing blanks
    std::string reference;  // code page 437, at most the REF width, no trailing blanks
    int nominal = 0;
    bool replaced = false;  // a character with no code page 437 byte was stored as "?"
};

// The largest amount an entry holds (the fields are 8 wide with 2 decimals): 99999.99.
inline constexpr int64_t kMaxEntryCents = 9999999;

// Reads the statement's bytes. this_year decides the century of two-digit years: the one that
// puts the year within 80 years before to 19 after it. False with *error ("line N: ...") at the
// first bad line; nothing is returned then.
bool read_statement(const std::string& bytes, const ImportRules& rules, int this_year,
                    std::vector<StatementLine>* lines, std::string* error);

// The date text through the format (see import_rules.h) as CCYYMMDD; false when it does not fit
// the format or names no real day.
bool parse_statement_date(const std::string& text, const std::string& format, int this_year,
                          std::string* date);
// An amount such as "-1,234.56" (decimal "."), "1.234,56" (decimal ","), "(12.00)" (negative)
// in cents; false when it is not one or has more than two decimals.
bool parse_statement_amount(const std::string& text, char decimal, int64_t* cents);

}  // namespace homebooks
