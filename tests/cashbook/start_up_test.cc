// Start-up: every reference bound, the order each table is left in, HOME3 locked by the end
// although it was first opened without its lock, and missing or damaged files (the error
// display, then the menus, every action surviving).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "cashbook/refs.h"
#include "cashbook/start.h"
#include "cashbook_fixture.h"
#include "support/error_watcher.h"
#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/tables.h"
#include "toolkit/keys.h"

namespace cashbook_test {
namespace {

using cashbook::CashbookEnd;
using cashbook::refs;
using toolkit::kKeyEnter;
using toolkit::kKeyEsc;

// Whether another open file description of the file finds it locked.
int locked_elsewhere(const char* file) {
    int error = 0;
    auto probe = tables::posix_file_system().open(file, tables::OpenMode::kReadWrite, &error);
    return probe ? probe->locked_elsewhere() : -1;
}

TEST_F(CashbookTest, StartUpBindsEveryReferenceAndLeavesTheTablesInTheirOrders) {
    start();
    const cashbook::CashbookRefs& r = refs();
    EXPECT_GE(r.options.table, 0);
    EXPECT_GE(r.entries.table, 0);
    EXPECT_GE(r.names.table, 0);
    // Each field handle names its field of its table: the width tells them apart.
    struct Field {
        FieldHandle handle;
        int table;
        int width;
    };
    const std::vector<Field> fields = {
        {r.options.option, r.options.table, 1},
        {r.options.user_name, r.options.table, 15},
        {r.options.range_from, r.options.table, 2},
        {r.options.range_to, r.options.table, 2},
        {r.options.page_length, r.options.table, 2},
        {r.options.pause, r.options.table, 1},
        {r.options.report_type, r.options.table, 1},
        {r.entries.reference, r.entries.table, 6},
        {r.entries.book, r.entries.table, 1},
        {r.entries.date, r.entries.table, 8},
        {r.entries.details, r.entries.table, 15},
        {r.entries.received, r.entries.table, 8},
        {r.entries.paid, r.entries.table, 8},
        {r.entries.nominal, r.entries.table, 2},
        {r.entries.reconciled, r.entries.table, 2},
        {r.names.name, r.names.table, 15},
        {r.names.book, r.names.table, 1},
        {r.names.nominal, r.names.table, 2},
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields[i].handle >> 16, fields[i].table);
        EXPECT_EQ(field_len(fields[i].handle), fields[i].width);
    }
    struct Index {
        int ref;
        const char* name;
    };
    for (Index index : std::vector<Index>{{r.options.by_option, "HOM1.NDX"},
                                          {r.entries.by_reference, "HOMIND2.NDX"},
                                          {r.entries.by_book, "HOMIND3.NDX"},
                                          {r.entries.by_nominal, "HOMIND4.NDX"},
                                          {r.names.by_name, "HOM5.NDX"},
                                          {r.names.by_book, "HOM6.NDX"},
                                          {r.names.by_nominal, "HOM7.NDX"}}) {
        EXPECT_EQ(std::string(index_name(index.ref)), index.name);
    }
    // The names are selected; each table is ordered by the index it opened last.
    EXPECT_EQ(table_select(r.options.table), r.names.table);
    EXPECT_EQ(index_current(), r.options.by_option);
    table_select(r.entries.table);
    EXPECT_EQ(index_current(), r.entries.by_reference);
    table_select(r.names.table);
    EXPECT_EQ(index_current(), r.names.by_name);
    // All three locked, HOME3 too.
    EXPECT_EQ(locked_elsewhere("HOME1.DBF"), 1);
    EXPECT_EQ(locked_elsewhere("HOMECB.DBF"), 1);
    EXPECT_EQ(locked_elsewhere("HOME3.DBF"), 1);
    stop();
    EXPECT_EQ(locked_elsewhere("HOME3.DBF"), 0);
}

// A table whose file is missing is reported when it is first opened, not a second time; the other
// tables are bound.
TEST_F(CashbookTest, StartUpWithoutTheEntriesTableBindsTheOthers) {
    std::remove("HOMECB.DBF");
    std::vector<std::string> errors;
    screen.set_on_read([&] {
        for (int row = 0; row < 25; ++row) {
            std::string line = screen.row_text(row);
            if (line.find("Error Number:") != std::string::npos) errors.push_back(line);
        }
    });
    start();
    EXPECT_EQ(refs().entries.table, -1);
    EXPECT_EQ(refs().entries.by_reference, -1);
    EXPECT_EQ(refs().entries.book, -1);
    EXPECT_GE(refs().options.table, 0);
    EXPECT_GE(refs().names.table, 0);
    EXPECT_GE(refs().names.by_nominal, 0);
    EXPECT_GE(refs().names.nominal, 0);
    // One opening error, then the three indexes' and eight fields' own.
    ASSERT_EQ(errors.size(), 12u);
    EXPECT_NE(errors[0].find(std::to_string(tables::kErrorOpeningFile)), std::string::npos)
        << errors[0];
    for (size_t i = 1; i < errors.size(); ++i) {
        EXPECT_NE(errors[i].find(std::to_string(tables::kErrorNoOpenDatabase)), std::string::npos)
            << errors[i];
    }
    stop();
}

// The error screens of a run, each answered with a blank, and whether the main menu came.
struct ErrorWatcher : test_support::ErrorWatcher {
    ErrorWatcher() : test_support::ErrorWatcher("Brenmoor Home Cashbook  v2") {}
};

TEST_F(CashbookTest, StartUpWithAllFilesShowsTheMainMenuWithoutMessage) {
    ErrorWatcher watcher;
    watcher.install(screen);
    EXPECT_EQ(run(), CashbookEnd::kEscape);
    EXPECT_TRUE(watcher.reports.empty());
    EXPECT_TRUE(watcher.menu_seen);
}

// The whole program: a missing file is named once (error 120), a damaged one is not a database
// (error 200); each table's own indexes and fields then report theirs, and the menu comes.
TEST_F(CashbookTest, MissingAndDamagedFilesAreShownThenTheMenuComes) {
    struct Case {
        const char* file;
        bool damaged;  // else missing
        const char* text;
        size_t errors;  // the file's, then its table's indexes' and fields' own
    };
    const Case cases[] = {
        {"HOMECB.DBF", false, "Opening File", 1 + 3 + 8},
        {"HOME3.DBF", false, "Opening File", 1 + 3 + 3},
        {"HOME1.DBF", false, "Opening File", 1 + 1 + 7},
        {"HOM6.NDX", false, "Opening File", 1},
        {"HOME3.DBF", true, "File is not a Database", 1 + 3 + 3},
        {"HOMECB.DBF", true, "File is not a Database", 1 + 3 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.damaged ? " damaged" : " missing"));
        if (c.damaged) {
            std::ofstream garbage(c.file, std::ios::binary | std::ios::trunc);
            garbage << "this is no table";
        } else {
            std::remove(c.file);
        }
        ErrorWatcher watcher;
        watcher.install(screen);
        EXPECT_EQ(run(), CashbookEnd::kEscape);
        ASSERT_FALSE(watcher.reports.empty());
        EXPECT_NE(watcher.reports[0].find(c.text), std::string::npos) << watcher.reports[0];
        EXPECT_NE(watcher.reports[0].find(c.file), std::string::npos) << watcher.reports[0];
        EXPECT_EQ(watcher.count_of(c.file), 1);
        EXPECT_EQ(watcher.reports.size(), c.errors);
        EXPECT_TRUE(watcher.menu_seen);
        TearDown();
        SetUp();
    }
}

// With a file missing, every main-menu action and every report item still runs to its end and
// the program ends normally: each error display is answered and the menus come back.
TEST_F(CashbookTest, EveryActionSurvivesAMissingFile) {
    const std::vector<std::vector<int>> actions = {
        {'1', kKeyEnter, 'X'},                              // names
        {'2', kKeyEnter, 'X'},                              // cashbook entry, names hook
        {'3', kKeyEnter, kKeyEsc, ' ', kKeyEsc, 'y', 'n'},  // multiple cashbook
        {'4', kKeyEnter, 'X'},                              // browse cashbook
        {'5', kKeyEnter, 'X'},                              // options
        // reports menu: two reports, each after its options review (left with X)
        {'6', kKeyEnter, '1', kKeyEnter, 'X', '8', kKeyEnter, 'X', 'Q', kKeyEnter},
        {'7', kKeyEnter},       // reindex
        {'8', kKeyEnter, ' '},  // pack
    };
    for (const char* missing :
         {"HOMECB.DBF", "HOME3.DBF", "HOME1.DBF", "HOM6.NDX", "HOMIND2.NDX"}) {
        SCOPED_TRACE(missing);
        std::remove(missing);
        std::vector<int> script;
        for (const auto& action : actions)
            script.insert(script.end(), action.begin(), action.end());
        script.insert(script.end(), {'Q', kKeyEnter});
        size_t next = 0;
        int error_screens = 0;
        screen.set_underflow([&]() -> int {
            const std::string shown = screen.screen();
            if (shown.find("Error Number:") != std::string::npos) {
                ++error_screens;
                return ' ';
            }
            // A report's prompts wait on the cursor's row: q ends the report at a full page,
            // Enter at its end.
            const std::string cursor_row = screen.picture(screen.cursor_row(), 0, 1, 80);
            if (cursor_row.find("Press Return( Q to Quit)") != std::string::npos) return 'q';
            if (cursor_row.find("Press return") != std::string::npos) return kKeyEnter;
            return next < script.size() ? script[next++] : kKeyEsc;
        });
        EXPECT_EQ(run(), CashbookEnd::kQuit);
        EXPECT_EQ(next, script.size());
        EXPECT_GT(error_screens, 0);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace cashbook_test
