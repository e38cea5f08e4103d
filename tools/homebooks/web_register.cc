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
    const std::string_view stored = entry.date();
    if (stored.size() == 8 && valid_stored_date(stored.data())) {
        for (char c : stored) date = date * 10 + static_cast<uint64_t>(c - '0');
    }
    return date << 32 | static_cast<uint32_t>(entry.recno());
}

// The keys counted by day: each day of the years the books may hold has a bucket, in date order
// (a day before or after them shares the first or the last; an entry without a date is in
// bucket 0), so that a page's rows are found among the few keys of the days it spans.
constexpr int kFirstYear = 1900;
constexpr int kYears = 300;
constexpr size_t kBuckets = 1 + kYears * 12 * 31 + 1;

size_t bucket_of(uint64_t key) {
    const int date = static_cast<int>(key >> 32);
    if (date == 0) return 0;
    const int year = std::clamp(date / 10000, kFirstYear - 1, kFirstYear + kYears);
    if (year < kFirstYear) return 1;
    if (year >= kFirstYear + kYears) return kBuckets - 1;
    return 1 + static_cast<size_t>(((year - kFirstYear) * 12 + date / 100 % 100 - 1) * 31 +
                                   date % 100 - 1);
}

// The keys of ranks [first, last) in order: the buckets that hold those ranks are found from
// the counts, and only their keys sorted.
std::vector<uint64_t> keys_of_ranks(const std::vector<uint64_t>& keys,
                                    const std::vector<uint32_t>& counts, size_t first,
                                    size_t last) {
    size_t below = 0, low = 0;
    while (low < counts.size() && below + counts[low] <= first) below += counts[low++];
    size_t through = below, high = low;
    while (high < counts.size() && through + counts[high] < last) through += counts[high++];
    std::vector<uint64_t> chosen;
    for (uint64_t key : keys) {
        const size_t bucket = bucket_of(key);
        if (bucket >= low && bucket <= high) chosen.push_back(key);
    }
    std::sort(chosen.begin(), chosen.end());
    const size_t from = std::min(first - below, chosen.size());
    const size_t to = std::min(last - below, chosen.size());
    return {chosen.begin() + static_cast<ptrdiff_t>(from),
            chosen.begin() + static_cast<ptrdiff_t>(to)};
}

bool passes(const EntryView& entry, const RegisterQuery& query) {
    if (query.book >= 0 && entry.book() != query.book) return false;
    if (query.nominal >= 0 && entry.nominal() != query.nominal) return false;
    if (query.outstanding && entry.reconciled() > 0) return false;
    if (!query.text.empty() && !holds_text(entry.details(), query.text) &&
        !holds_text(entry.reference(), query.text))
        return false;
    return !query.in_period || query.in_period(entry.date());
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
    std::vector<uint32_t> counts(kBuckets, 0);
    std::vector<BookStep> steps;
    table.walk([&](const EntryView& entry) {
        const bool of_book = page.balances && entry.book() == query.book;
        if (of_book) steps.push_back({order_key(entry), entry.received() - entry.paid()});
        if ((of_book || !page.balances) && passes(entry, query)) {
            const uint64_t key = order_key(entry);
            keys.push_back(key);
            ++counts[bucket_of(key)];
        }
    });
    page.matched = keys.size();
    page.pages =
        std::max<int>(1, static_cast<int>((keys.size() + kRowsPerPage - 1) / kRowsPerPage));
    page.page = std::clamp(query.page, 1, page.pages);
    const size_t first = static_cast<size_t>(page.page - 1) * kRowsPerPage;
    const size_t last = std::min(keys.size(), first + kRowsPerPage);
    if (first >= last) return page;
    const std::vector<uint64_t> row_keys = keys_of_ranks(keys, counts, first, last);
    for (uint64_t key : row_keys) {
        if (!table.go(static_cast<int32_t>(key & 0xFFFFFFFFu))) continue;
        const EntryView& entry = table.entry();
        page.rows.push_back({.reference = std::string(entry.reference()),
                             .date = std::string(entry.date()),
                             .details = std::string(entry.details()),
                             .book = entry.book(),
                             .nominal = entry.nominal(),
                             .reconciled = entry.reconciled(),
                             .deleted = entry.deleted(),
                             .received = entry.received(),
                             .paid = entry.paid()});
    }
    if (page.balances && page.rows.size() == row_keys.size())
        add_balances(steps, row_keys, &page.rows);
    return page;
}

}  // namespace homebooks
