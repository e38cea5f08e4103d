// The book as a reconcile reads it from the entries table: the entries a statement line may pair
// with, and the cleared balance. One pass over the table, in record order; entries marked for
// deletion and those of other books are passed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tools/homebooks/books_reading.h"

namespace homebooks {

struct BookEntry {
    uint32_t recno = 0;
    std::string date;       // CCYYMMDD as stored ("" when blank)
    int32_t day = 0;        // its day number (0: no date)
    std::string reference;  // REF, code page 437, without trailing blanks
    std::string details;    // DETAILS, the same
    int64_t cents = 0;      // NETRECD minus NETPAID
    int rec = 0;            // REC (blank reads as 0)
};

struct ReconcileBook {
    // Every outstanding entry of the book (REC 0 or less), and those marked with the month whose
    // day lies from first_day to last_day, in record order.
    std::vector<BookEntry> entries;
    int64_t cleared_cents = 0;  // received minus paid over the book's entries with REC above 0
    uint32_t record_count = 0;  // of the table
};

struct BookWanted {
    int book = 0;
    int month = 0;
    int32_t first_day = 0;
    int32_t last_day = 0;
};

// Reads the entries table. 0; 1 with *error set; kExitInUse (2) when a program has the books
// open (holder as open_table_for_reading takes it).
int read_reconcile_book(const books::ProgramSchema& program, const BookWanted& wanted,
                        LockHolder holder, ReconcileBook* book, std::string* error);

}  // namespace homebooks
