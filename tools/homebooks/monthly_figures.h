// The figures of the monthly table, gathered in one walk of the entries in record order through
// the table layer: for each nominal account the received and paid sums of each month of the
// period, and for each bank or cash book what it received less what it paid in each month, with
// everything before the period's first month brought forward into it. Like the programs'
// reports, entries marked for deletion count until a pack removes them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "books/book_refs.h"
#include "tools/homebooks/period.h"

namespace homebooks {

using Cents = int64_t;

// A month as a number: year x 12 + month - 1.
int month_number(const char* stored_date);
// The first day (CCYYMMDD) of a month's number, and its last.
std::string first_day(int month);
std::string last_day(int month);

// The most months a table spans (a hundred years).
constexpr int kMostMonths = 1200;

struct Sums {
    Cents received = 0;
    Cents paid = 0;
};

struct MonthlyFigures {
    // The months of the period: from the first day of the period (or the month of its first
    // entry when it has no start) to its last (or the month of its last entry); no months when
    // last_month < first_month (a period without a start or an end and no entry in it).
    int first_month = 0;
    int last_month = -1;
    // By nominal account: its sums in each month of the period, months[m - first_month].
    std::map<int, std::vector<Sums>> nominals;
    // By book: received less paid in each month of the period; the first month also carries
    // every entry before it, so that adding them up gives the book's balance at a month's end.
    std::map<int, std::vector<Cents>> books;
    // Entries left out because their date is blank or not a day of the calendar.
    uint64_t undated = 0;
    uint32_t first_undated = 0;  // the record number of the first of them
    // The names of the nominal accounts and books above (and of the nominals asked for),
    // as stored (code page 437, 15 characters); none for a number the names table lacks.
    std::map<int, std::string> nominal_names;
    std::map<int, std::string> book_names;

    int months() const { return last_month - first_month + 1; }
};

enum class GatherResult { kGathered, kTooManyMonths };

// Walks the entries of the books the references are bound to (the table layer's failures are
// reported as the walk meets them) and looks up the names of what it found and of the nominals
// given. A book of accounts is a bank or cash book, numbered 1 to 99; every cashbook is one.
// kTooManyMonths when the months of the period would be more than kMostMonths.
GatherResult gather_figures(const books::BookRefs& refs, bool accounts,
                            const std::optional<Period>& period,
                            const std::vector<int>& more_nominals, MonthlyFigures* figures);

}  // namespace homebooks
