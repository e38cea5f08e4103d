/*
 * Works out the books' balances in one pass over the entries, with the month and date helpers that
 * pass needs. BalanceCounter::add puts each amount into the sums of its book, and balances turns
 * those sums into month-end figures without changing them, so more entries may be added
 * afterwards.
 */
#include "tools/homebooks/web_figures.h"

#include <algorithm>
#include <cstdio>

namespace homebooks {

// Filled from the back so that the oldest month comes first, the order BalanceCounter searches by:
// 202402 and 3 give 202312, 202401, 202402. A count of zero or less gives none.
std::vector<int> months_ending(int year_month, int count) {
    std::vector<int> months(static_cast<size_t>(std::max(count, 0)));
    int year = year_month / 100, month = year_month % 100;
    for (size_t i = months.size(); i > 0; --i) {
        months[i - 1] = year * 100 + month;
        if (--month == 0) {
            month = 12;
            --year;
        }
    }
    return months;
}

std::string month_label(int year_month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", year_month / 100, year_month % 100);
    return text;
}

int date_number(std::string_view stored) {
    if (stored.size() != 8) return 0;
    int value = 0;
    for (char c : stored) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool is_book(const books::ProgramSchema& program, int number) {
    return number >= 1 && number <= (&program == &books::accounts_schema() ? 99 : 9);
}

// A hundred slots let a book's number, at most 99, serve as its index.
BalanceCounter::BalanceCounter(const books::ProgramSchema& program, std::vector<int> months,
                               int day)
    : program_(program), months_(std::move(months)), day_(day), books_(100) {}

void BalanceCounter::add(const EntryView& entry) {
    if (!is_book(program_, entry.book)) return;
    Sums& sums = books_[static_cast<size_t>(entry.book)];
    if (!sums.used) {
        sums.used = true;
        sums.in_month.assign(months_.size(), 0);
    }
    const reports::Cents amount = entry.received - entry.paid;
    const int date = date_number(entry.date);
    // A date of 0 passes this test too, so undated entries are in the balance on the day as well
    // as in the month ends.
    if (date <= day_) sums.to_day += amount;
    if (date == 0 || months_.empty() || date / 100 < months_.front()) {
        sums.before += amount;
        return;
    }
    // An entry dated after the span finds no month here and stays out of the month ends.
    auto month = std::lower_bound(months_.begin(), months_.end(), date / 100);
    if (month != months_.end() && *month == date / 100) {
        sums.in_month[static_cast<size_t>(month - months_.begin())] += amount;
    }
}

std::vector<BookBalance> BalanceCounter::balances() const {
    std::vector<BookBalance> out;
    for (size_t number = 0; number < books_.size(); ++number) {
        const Sums& sums = books_[number];
        if (!sums.used) continue;
        BookBalance balance{.number = static_cast<int>(number), .month_ends = {}, .on_day = sums.to_day};
        // With 100 before the span and 20 and -5 in its two months, the month ends are 120 and
        // 115.
        reports::Cents running = sums.before;
        for (reports::Cents in_month : sums.in_month) {
            running += in_month;
            balance.month_ends.push_back(running);
        }
        out.push_back(std::move(balance));
    }
    return out;
}

}  // namespace homebooks
