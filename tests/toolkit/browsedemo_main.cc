// The browse and edit screen on the real terminal: test_browsedemo DIR [COUNT] works in DIR on
// the entries table HOMEACC2 with its index files HACC2 (REF) and HACC3 (ACC_NO). When the table
// is not there yet it is made with COUNT entries (default 20): REF "R01".., ACC_NO 10 + i,
// NL_NO 100 - i, dates from 1 January 2024. The screen starts on the edit layout in REF order;
// X ends it and the program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tables/tables.h"
#include "tests/support/entries_layouts.h"
#include "tests/support/entries_table.h"
#include "toolkit/browse.h"
#include "toolkit/error_display.h"
#include "toolkit/program_end.h"
#include "toolkit/terminal_console.h"

namespace {

using namespace toolkit;

bool make_files() {
    return test_support::create_table_file("HOMEACC2.DBF", test_support::entries_fields()) == 0 &&
           test_support::create_index_file("HACC2.NDX", "REF", false, 6) == 0 &&
           test_support::create_index_file("HACC3.NDX", "ACC_NO", true, 8) == 0;
}

void add_entries(int count) {
    for (int i = 1; i <= count; ++i) {
        test_support::append_entry(test_support::entry_ref(i).c_str(), 10 + i, 100 - i,
                                   test_support::entry_date(i).c_str(), "demo entry", i * 1.25);
    }
    table_flush(-1);
}

void no_hook(int, int) {}

}  // namespace

int main(int argc, char** argv) {
    toolkit::set_console_maker(&toolkit::make_default_terminal_console);
    if (argc < 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: test_browsedemo DIR [COUNT]\n");
        return 2;
    }
    int count = argc > 2 ? std::atoi(argv[2]) : 20;
    bool fresh = access("HOMEACC2.DBF", F_OK) != 0;
    if (fresh && !make_files()) {
        std::fprintf(stderr, "test_browsedemo: cannot make the table files in %s\n", argv[1]);
        return 1;
    }
    toolkit_attach_to_tables();
    table_init();
    table_use("HOMEACC2");
    int by_ref = index_use("HACC2");
    index_use("HACC3");
    test_support::look_up_entry_fields();
    if (fresh) add_entries(count);
    index_select(by_ref);
    table_top();

    browse_set_hook(&no_hook);
    browse_edit(&test_support::entries_browse_layout, &test_support::entries_edit_layout);
    table_close_all();
    program_end(0);
}
