// The child of the crash test: opens the accounts entries table with its three indexes through
// the table layer and appends entries in a loop, writing the number of each append that
// returned 0 to standard output (one line each, written straight to the pipe after the append
// returned). The test kills it with SIGKILL at a random moment.
//
// Entry n has REF "%06d" of n, ACC_NO n % 999 + 1, DATE 2024-MM-DD from n, DETAILS "crash n",
// NETRECD n % 100000 / 100, NETPAID 0, NL_NO n % 997, REC n % 13, so that the test can check
// every acknowledged entry's values. Numbers continue from the table's record count + 1.
//
// Usage: test_crash_child [MAX_APPENDS]   (a bound so that it ends by itself; default 200000)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tables/tables.h"
#include "tests/tools/crash_child_support.h"

using crash_child::write_line;

int main(int argc, char** argv) {
    long max_appends = argc > 1 ? std::atol(argv[1]) : 200000;
    if (crash_child::open_entries() < 0) return 2;
    FieldHandle ref = f4ref("REF"), acc = f4ref("ACC_NO"), date = f4ref("DATE"),
                details = f4ref("DETAILS"), recd = f4ref("NETRECD"), paid = f4ref("NETPAID"),
                nl = f4ref("NL_NO"), rec = f4ref("REC");
    long first = static_cast<long>(table_reccount()) + 1;
    for (long n = first; n < first + max_appends; ++n) {
        char text[32];
        record_blank();
        std::snprintf(text, sizeof text, "%06ld", n % 1000000);
        field_assign_str(ref, text);
        field_assign_int(acc, static_cast<int32_t>(n % 999 + 1));
        std::snprintf(text, sizeof text, "2024%02ld%02ld", n % 12 + 1, n % 28 + 1);
        field_assign_str(date, text);
        std::snprintf(text, sizeof text, "crash %ld", n);
        field_assign_str(details, text);
        field_assign_double(recd, static_cast<double>(n % 100000) / 100.0);
        field_assign_double(paid, 0);
        field_assign_int(nl, static_cast<int32_t>(n % 997));
        field_assign_int(rec, static_cast<int32_t>(n % 13));
        if (table_append() != 0) return 3;
        if (!write_line(n)) return 4;
    }
    table_close_all();
    return 0;
}
