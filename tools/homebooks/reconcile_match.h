// The matching of a reconcile: each line of a bank statement paired with at most one entry of
// the book and each entry with at most one line, the same pairs for the same statement and
// entries whatever order they come in. A line pairs only with an entry of the same amount on the
// same side dated within the window of days (either side, its edge included); among the pairs
// so possible the preferred are taken first, each only while both its line and its entry are
// free, preferring in turn:
//
//   1. an entry the import made of that line (its FITID's record, or for a line without one the
//      date, amount and details the import stores: import_reading.h's match_key),
//   2. an entry of the same reference, or whose reference ends in the line's cheque number
//      (CHQ120 for cheque 000120),
//   3. the nearest date,
//   4. the lowest record number, and then the earliest line of the statement.
//
// So a cheque finds the entry of its number before a payment of the same amount on a nearer day,
// and two equal payments on one day take two entries in record order. No files are read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace homebooks {

// A statement line as the matching sees it.
struct MatchLine {
    int32_t day = 0;    // day number of its date (tables::ndx_julian_day)
    int64_t cents = 0;  // more than 0 money in, less than 0 money out
    // The match key of the entry the import made of it (empty: none known).
    std::string imported_key;
    // Its references, each through comparable_reference (the statement's own and the one the
    // import would store, when they differ); empty ones are left out.
    std::vector<std::string> references;
};

// An entry of the book a line may pair with.
struct MatchEntry {
    uint32_t recno = 0;
    int32_t day = 0;    // day number of its date; 0 when it has none (it then pairs with nothing)
    int64_t cents = 0;  // NETRECD minus NETPAID
    std::string key;    // match_key of its date, amount and details
    std::string reference;  // its REF through comparable_reference
    std::string cheque;     // the number its REF ends in (CHQ000123: 123), or ""
};

inline constexpr size_t kNoEntry = static_cast<size_t>(-1);

// A reference as compared: blanks at the ends removed, letters in upper case, and a number of
// digits only without its leading zeros (cheque 000123 is 123).
std::string comparable_reference(const std::string& text);

// The number a reference ends in, without leading zeros ("CHQ120" 120, "000123" 123); "" when
// it ends in no digit.
std::string cheque_number(const std::string& text);

// For each line, the index in entries of the entry it pairs with, or kNoEntry.
std::vector<size_t> match_lines(const std::vector<MatchLine>& lines,
                                const std::vector<MatchEntry>& entries, int days);

}  // namespace homebooks
