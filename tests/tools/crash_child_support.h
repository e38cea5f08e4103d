// What the crash tests' child programs share: the entries table opened with its three indexes,
// and a line of progress on standard output that the parent reads before it kills the child.
#pragma once

#include <unistd.h>

#include <cstdio>

#include "tables/tables.h"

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
    const int entries = table_use("HOMEACC2");
    if (entries < 0) return -1;
    if (index_use("HACC2") < 0 || index_use("HACC3") < 0 || index_use("HACC4") < 0) return -1;
    return entries;
}

}  // namespace crash_child
