// Appending the new entries of one posting to a program's entries table. Both programs' entries
// have the same fields under their own names (the book is ACC_NO in accounts, CB_NO in the
// cashbook): the program gives the field handles kept at start-up.
#pragma once

#include <cstdint>

#include "tables/tables.h"

namespace books {

// The entries table's fields, as start-up bound them.
struct EntryFields {
    FieldHandle ref = -1, book = -1, date = -1, details = -1;
    FieldHandle netrecd = -1, netpaid = -1, nominal = -1, rec = -1;
};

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
