/*
 * Adds up the entries by nominal account and by book for each month, then lays the sums out as
 * rows with one place per month. The range of months may be known only after the last entry, so
 * walk_entries first collects sums in hash maps keyed by number and month, and gather_figures then
 * fixes the range and fills the rows. Names are looked up last, for the numbers found. Months are
 * handled throughout as one running count, which makes distances between them plain subtraction.
 */
#include "tools/homebooks/monthly_figures.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "books/name_lookup.h"
#include "reports/report_text.h"
#include "tables/tables.h"
#include "tools/homebooks/journal.h"

namespace homebooks {

namespace {

// Expects count decimal digits; nothing is checked here, so dates must have passed
// valid_stored_date or come from a parsed period.
int digits(const char* text, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// Month 24289 is February 2024: 24289 % 12 is 1 and 24289 / 12 is 2024, a leap year, so the result
// is 29.
int days_of(int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = month / 12;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month % 12] + (month % 12 == 1 && leap ? 1 : 0);
}

std::string day_of(int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", month / 12 % 10000, month % 12 + 1, day % 100);
    return text;
}

// A number and a month as one key of the sums while the walk does not know the period's months.
uint64_t key_of(int number, int month) {
    // The number takes the upper 32 bits and the month the lower. Going through uint32_t keeps the
    // sign bits of a negative value out of the other half, and number_of_key and month_of_key get
    // both back unchanged.
    return uint64_t(uint32_t(number)) << 32 | uint32_t(month);
}
int number_of_key(uint64_t key) {
    return int(uint32_t(key >> 32));
}
int month_of_key(uint64_t key) {
    return int(uint32_t(key));
}

// What the walk adds up, before the months of the period are known.
struct Walked {
    std::unordered_map<uint64_t, Sums> nominals;  // the entries of the period
    std::unordered_map<uint64_t, Cents> books;    // every entry up to the period's end
    // The two extremes start the wrong way round, so that the first entry sets both and untouched
    // values mean that no entry fell in the period.
    int first_month = INT_MAX;                    // of the entries of the period
    int last_month = INT_MIN;
    uint64_t undated = 0;
    uint32_t first_undated = 0;
};

// In accounts only books 1 to 99 get balances; in the other program every book does.
bool is_bank_or_cash_book(bool accounts, int book) {
    return !accounts || (book >= 1 && book <= 99);
}

// One pass serves both sums, and the order of the tests matters: an entry after the period counts
// for nothing, one before it counts for its book only, and one inside it counts for both.
void walk_entries(const books::EntriesRefs& e, bool accounts, const std::optional<Period>& period,
                  Walked* w) {
    if (e.table < 0 || table_select(e.table) < 0) return;
    // Also makes first_undated the lowest record number among the undated entries met.
    index_select(-1);  // record-number order
    // An empty string stands for an open side, whether there is no period or it lacks that bound.
    const std::string from = period ? period->from : "";
    const std::string to = period ? period->to : "";
    for (MoveResult moved = table_top(); moved == kMoveDone; moved = table_skip(1)) {
        const char* date = field_ptr(e.date);
        if (date == nullptr || !valid_stored_date(date)) {
            if (w->undated++ == 0) w->first_undated = uint32_t(table_recno());
            continue;
        }
        // CCYYMMDD dates of equal length sort as text in date order, so comparing bytes is enough.
        if (!to.empty() && std::memcmp(date, to.data(), 8) > 0) continue;
        const int month = month_number(date);
        const Cents received = reports::field_cents(e.received);
        const Cents paid = reports::field_cents(e.paid);
        const int book = field_int(e.book);
        if (is_bank_or_cash_book(accounts, book)) w->books[key_of(book, month)] += received - paid;
        // Must come after the book sum: with a period from 20240301, an entry of 20240110 still
        // belongs in the book's opening balance but not in the nominal figures.
        if (!from.empty() && std::memcmp(date, from.data(), 8) < 0) continue;
        Sums& sums = w->nominals[key_of(field_int(e.nominal), month)];
        sums.received += received;
        sums.paid += paid;
        w->first_month = std::min(w->first_month, month);
        w->last_month = std::max(w->last_month, month);
    }
}

std::optional<std::string> name_of(const books::NamesRefs& names, books::NameOf kind, int number) {
    const std::optional<books::FoundName> found = books::find_name(names, kind, number);
    if (!found) return std::nullopt;
    return found->name;
}

void look_up_names(const books::NamesRefs& names, const std::vector<int>& more_nominals,
                   MonthlyFigures* f) {
    // Relies on the rows of f being filled already. A nominal that is both budgeted and used is
    // looked up twice, which only stores its name again; a number without a name gets no entry in
    // the map.
    std::vector<int> nominals = more_nominals;
    for (const auto& entry : f->nominals) nominals.push_back(entry.first);
    for (int nominal : nominals) {
        if (auto name = name_of(names, books::NameOf::kNominal, nominal)) {
            f->nominal_names[nominal] = *name;
        }
    }
    for (const auto& entry : f->books) {
        if (auto name = name_of(names, books::NameOf::kBook, entry.first)) {
            f->book_names[entry.first] = *name;
        }
    }
}

}  // namespace

// January 2024 is 2024 * 12 + 1 - 1 = 24288, so that dividing by 12 gives the year back and the
// remainder is 0 for January.
int month_number(const char* stored_date) {
    return digits(stored_date, 4) * 12 + digits(stored_date + 4, 2) - 1;
}

std::string first_day(int month) {
    return day_of(month, 1);
}

std::string last_day(int month) {
    return day_of(month, days_of(month));
}

GatherResult gather_figures(const books::BookRefs& refs, bool accounts,
                            const std::optional<Period>& period,
                            const std::vector<int>& more_nominals, MonthlyFigures* figures) {
    Walked w;
    walk_entries(refs.entries, accounts, period, &w);
    MonthlyFigures& f = *figures;
    f.undated = w.undated;
    f.first_undated = w.first_undated;
    // A bound given by the period wins over the entries, so the columns cover its months even
    // where nothing was entered.
    f.first_month =
        period && !period->from.empty() ? month_number(period->from.c_str()) : w.first_month;
    f.last_month = period && !period->to.empty() ? month_number(period->to.c_str()) : w.last_month;
    if (f.first_month == INT_MAX || f.last_month == INT_MIN) {  // an open side and no entry
        f.first_month = 0;
        f.last_month = -1;
    }
    // Stops before any row is sized, so a huge span costs no memory for rows.
    if (f.months() > kMostMonths) return GatherResult::kTooManyMonths;
    const size_t months = f.months() > 0 ? size_t(f.months()) : 0;
    for (const auto& [key, sums] : w.nominals) {
        std::vector<Sums>& row = f.nominals[number_of_key(key)];
        row.resize(months);
        // Each key occurs once, so the sums are assigned. The index is in range because only
        // entries within the period reached w.nominals.
        row[size_t(month_of_key(key) - f.first_month)] = sums;
    }
    for (const auto& [key, net] : w.books) {
        if (months == 0) break;
        std::vector<Cents>& row = f.books[number_of_key(key)];
        row.resize(months);
        // Several earlier months can fall on place 0, hence the adding below: with March 2024
        // (24290) first, January (24288) gives -2 and is raised to 0.
        const int at = std::max(month_of_key(key) - f.first_month, 0);  // before: brought forward
        if (size_t(at) < months) row[size_t(at)] += net;
    }
    look_up_names(refs.names, more_nominals, figures);
    return GatherResult::kGathered;
}

}  // namespace homebooks
