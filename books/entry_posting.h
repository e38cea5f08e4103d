// Appending the new entries of one posting to a program's entries table, through the entry
// fields start-up bound by role (books/book_refs.h): the same code for both programs.
#pragma once

#include <cstdint>

#include "books/book_refs.h"

namespace books {

// One new entry; its REC is always 0 (outstanding).
struct NewEntry {
    const char* reference;
    int32_t book;      // the account (accounts) or the cashbook (cashbook)
    const char* date;  // CCYYMMDD or blanks
    const char* details;
    double netrecd;
    double netpaid;
    int32_t nominal;
};

// Appends the n entries of one posting to the selected table as one unit (table_append_staged),
// each built from a blank, undeleted record: all of them land or none. When any entry's date is
// neither blank nor a real date nothing is written (other dBASE readers refuse impossible
// dates). True when every entry was appended; a failure of the table layer is reported by it.
bool append_entries(const EntryFields& fields, const NewEntry* entries, int n);

}  // namespace books
