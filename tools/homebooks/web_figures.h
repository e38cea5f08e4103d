// The figures of the web view's overview and charts that one walk of the entries gives: each
// book's balance at the end of each month of a span and on a given day. A book is what the
// program keeps as a bank or cash book (accounts 1-99, cashbooks 1-9); its balance is received
// minus paid over its entries, those marked for deletion counted as the programs' reports count
// them until a pack, and an entry without a date of the calendar counted from the start (it
// is in every balance, as in the reports' totals).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "books/table_set.h"
#include "reports/report.h"
#include "tools/homebooks/web_books.h"

namespace homebooks {

// Months as CCYYMM numbers.
std::vector<int> months_ending(int year_month, int count);  // the count months up to it
std::string month_label(int year_month);                    // "2024-03"
// A stored CCYYMMDD date as a number; 0 when it is not 8 digits.
int date_number(std::string_view stored);

// Whether entries of that number belong to a bank or cash book of the program.
bool is_book(const books::ProgramSchema& program, int number);

struct BookBalance {
    int number = 0;
    std::vector<reports::Cents> month_ends;  // after the last day of each month of the span
    reports::Cents on_day = 0;               // after the day asked for
};

// Adds up the books' balances entry by entry.
class BalanceCounter {
  public:
    // months: CCYYMM, oldest first; day: CCYYMMDD.
    BalanceCounter(const books::ProgramSchema& program, std::vector<int> months, int day);
    void add(const EntryView& entry);
    // Every book that has an entry, by number.
    std::vector<BookBalance> balances() const;
    const std::vector<int>& months() const { return months_; }

  private:
    struct Sums {
        bool used = false;
        reports::Cents before = 0;             // dated before the span (or not a date)
        std::vector<reports::Cents> in_month;  // dated within each month
        reports::Cents to_day = 0;             // dated up to the day (or not a date)
    };
    const books::ProgramSchema& program_;
    std::vector<int> months_;
    int day_;
    std::vector<Sums> books_;  // by number
};

}  // namespace homebooks
