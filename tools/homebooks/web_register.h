// The register of the entries the web view's Entries page shows: the entries that pass the
// filters (a book, a nominal account, a text in the details or the reference, outstanding only),
// in date order (entries of one date in the order of the table, an entry without a date first),
// a page of them at a time; with one book chosen, each row also carries the book's balance after
// it, counting every entry of the book before it whatever the other filters leave out.
//
// One walk of the table finds the page: the keys of the entries that pass are gathered and
// counted by day, and only the keys of the days the page spans are sorted, so that a page of a
// million entries takes about as long as the walk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report.h"
#include "tools/homebooks/web_books.h"

namespace homebooks {

constexpr int kRowsPerPage = 100;

struct RegisterQuery {
    int book = -1;     // below 0: every book
    int nominal = -1;  // below 0: every nominal account
    // Found in the details or the reference, capitals and small letters alike (ASCII); code
    // page 437 bytes as the table holds them. Empty: every entry.
    std::string text;
    bool outstanding = false;  // only the entries whose REC is 0 or less
    // When set, only the entries whose stored date it keeps.
    std::function<bool(std::string_view date)> in_period;
    int page = 1;  // from 1; past the last page: the last
};

struct RegisterRow {
    std::string reference;  // stored bytes
    std::string date;
    std::string details;
    int book = 0;
    int nominal = 0;
    int reconciled = 0;
    bool deleted = false;
    reports::Cents received = 0;
    reports::Cents paid = 0;
    reports::Cents balance = 0;  // with one book chosen: the book's balance after the entry
};

struct RegisterPage {
    std::vector<RegisterRow> rows;
    uint64_t matched = 0;  // entries that pass the filters
    int page = 1;
    int pages = 1;
    bool balances = false;  // whether the rows carry the book's balance
};

RegisterPage make_register(EntriesTable& table, const RegisterQuery& query);

// Whether the stored text holds the needle (ASCII letters of both in one case).
bool holds_text(std::string_view stored, std::string_view lower_needle);

}  // namespace homebooks
