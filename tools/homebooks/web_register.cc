#include "tools/homebooks/web_register.h"

#include <algorithm>

#include "tools/homebooks/journal.h"

namespace homebooks {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Date order, then the order of the table: the date in the high half of the key (0 for an
// entry without a date of the calendar).
uint64_t order_key(const EntryView& entry) {
    uint64_t date = 0;
    if (entry.date.size() == 8 && valid_stored_date(entry.date.data())) {
        for (char c : entry.date) date = date * 10 + static_cast<uint64_t>(c - '0');
    }
    return date << 32 | static_cast<uint32_t>(entry.recno);
}

bool passes(const EntryView& entry, const RegisterQuery& query) {
    if (query.book >= 0 && entry.book != query.book) return false;
    if (query.nominal >= 0 && entry.nominal != query.nominal) return false;
    if (query.outstanding && entry.reconciled > 0) return false;
    if (!query.text.empty() && !holds_text(entry.details, query.text) &&
        !holds_text(entry.reference, query.text))
        return false;
    return !query.in_period || query.in_period(entry.date);
}

// An entry of the chosen book: where it comes in date order and what it adds to the balance.
struct BookStep {
    uint64_t key;
    reports::Cents amount;
};

// The book's balance after each row: every entry of the book up to the row's key.
void add_balances(const std::vector<BookStep>& steps, const std::vector<uint64_t>& row_keys,
                  std::vector<RegisterRow>* rows) {
    // added[i]: what the entries between row i-1 and row i add; entries after the page add
    // nothing to it.
    std::vector<reports::Cents> added(row_keys.size(), 0);
    for (const BookStep& step : steps) {
        auto at = std::lower_bound(row_keys.begin(), row_keys.end(), step.key);
        if (at != row_keys.end()) added[static_cast<size_t>(at - row_keys.begin())] += step.amount;
    }
    reports::Cents balance = 0;
    for (size_t i = 0; i < rows->size(); ++i) {
        balance += added[i];
        (*rows)[i].balance = balance;
    }
}

}  // namespace

bool holds_text(std::string_view stored, std::string_view lower_needle) {
    if (lower_needle.empty()) return true;
    if (stored.size() < lower_needle.size()) return false;
    for (size_t at = 0; at + lower_needle.size() <= stored.size(); ++at) {
        size_t i = 0;
        while (i < lower_needle.size() && lower(stored[at + i]) == lower_needle[i]) ++i;
        if (i == lower_needle.size()) return true;
    }
    return false;
}

RegisterPage make_register(EntriesTable& table, const RegisterQuery& query) {
    RegisterPage page;
    page.balances = query.book >= 0;
    std::vector<uint64_t> keys;
    std::vector<BookStep> steps;
    table.walk([&](const EntryView& entry) {
        if (page.balances && entry.book == query.book) {
            steps.push_back({order_key(entry), entry.received - entry.paid});
        }
        if (passes(entry, query)) keys.push_back(order_key(entry));
    });
    page.matched = keys.size();
    page.pages = std::max<int>(1, static_cast<int>((keys.size() + kRowsPerPage - 1) / kRowsPerPage));
    page.page = std::clamp(query.page, 1, page.pages);
    const size_t first = static_cast<size_t>(page.page - 1) * kRowsPerPage;
    const size_t last = std::min(keys.size(), first + kRowsPerPage);
    if (first >= last) return page;
    // The page's keys in order, the others only put on the right side of them.
    std::nth_element(keys.begin(), keys.begin() + static_cast<ptrdiff_t>(first), keys.end());
    std::nth_element(keys.begin() + static_cast<ptrdiff_t>(first),
                     keys.begin() + static_cast<ptrdiff_t>(last - 1), keys.end());
    std::sort(keys.begin() + static_cast<ptrdiff_t>(first),
              keys.begin() + static_cast<ptrdiff_t>(last));
    std::vector<uint64_t> row_keys(keys.begin() + static_cast<ptrdiff_t>(first),
                                   keys.begin() + static_cast<ptrdiff_t>(last));
    for (uint64_t key : row_keys) {
        EntryView entry;
        if (!table.read(static_cast<int32_t>(key & 0xFFFFFFFFu), &entry)) continue;
        page.rows.push_back({.reference = std::string(entry.reference),
                             .date = std::string(entry.date),
                             .details = std::string(entry.details),
                             .book = entry.book,
                             .nominal = entry.nominal,
                             .reconciled = entry.reconciled,
                             .deleted = entry.deleted,
                             .received = entry.received,
                             .paid = entry.paid});
    }
    if (page.balances && page.rows.size() == row_keys.size()) add_balances(steps, row_keys, &page.rows);
    return page;
}

}  // namespace homebooks
