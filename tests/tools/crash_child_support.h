// What the crash tests' child programs share: the entries table opened with its three indexes,
// and a line of progress on standard output that the parent reads before it kills the child.
#pragma once

#include <unistd.h>

#include <cstdio>

#include "books/table_set.h"
#include "tables/tables.h"
#include "tests/support/entries_table.h"

namespace crash_child {

// Writes n and a line feed to standard output at once (no stdio buffer to lose in a kill).
inline bool write_line(long n) {
    char line[32];
    int length = std::snprintf(line, sizeof line, "%ld\n", n);
    return ::write(1, line, static_cast<size_t>(length)) == length;
}

// Starts the table layer and opens HOMEACC2 with HACC2, HACC3 and HACC4: the table's reference,
// or -1.
inline int open_entries() {
    if (table_init() != 0) return -1;
    return test_support::use_described_table(books::accounts_schema().entries);
}

}  // namespace crash_child
