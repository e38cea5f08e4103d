// Start-up: the references kept, the state left behind, and missing or damaged files.
#include <fstream>
#include <string>
#include <vector>

#include "accounts/menus.h"
#include "accounts/start.h"
#include "accounts_fixture.h"
#include "support/error_watcher.h"
#include "support/files.h"
#include "tables/ndx.h"
#include "tables/tables.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"

namespace accounts_test {
namespace {

using accounts::AccountsEnd;
using accounts::refs;

// The error screens shown while the program runs, each answered with a key, and whether the main
// menu came; the menu is then left with Esc.
struct ErrorWatcher : test_support::ErrorWatcher {
    ErrorWatcher() : test_support::ErrorWatcher("Brenmoor Home Accounts v2") {}
};

TEST_F(AccountsTest, StartUpKeepsEveryReferenceAndLeavesTheStartingOrders) {
    table_init();
    accounts::accounts_start();
    const accounts::AccountsRefs& r = refs();
    for (int ref : {r.options.table, r.entries.table, r.names.table, r.options.by_option,
                    r.entries.by_reference, r.entries.by_book, r.entries.by_nominal,
                    r.names.by_name, r.names.by_book, r.names.by_nominal}) {
        EXPECT_GE(ref, 0);
    }
    for (FieldHandle field : {r.options.option,
                              r.options.range_from,
                              r.options.range_to,
                              r.options.page_length,
                              r.options.pause,
                              r.options.report_type,
                              r.options.user_name,
                              r.add1,
                              r.add2,
                              r.add3,
                              r.add4,
                              r.pradd,
                              r.entries.reference,
                              r.entries.book,
                              r.entries.date,
                              r.entries.details,
                              r.entries.received,
                              r.entries.paid,
                              r.entries.nominal,
                              r.entries.reconciled,
                              r.names.name,
                              r.names.book,
                              r.names.nominal,
                              r.nadd1,
                              r.nadd2,
                              r.nadd3,
                              r.nadd4}) {
        EXPECT_GE(field, 0);
    }
    EXPECT_STREQ(field_name(r.names.nominal), "NOMINAL_NO");
    EXPECT_STREQ(field_name(r.pradd), "PRADD");
    // HOME33 is selected; each table is ordered by the last index opened for it.
    EXPECT_EQ(table_select(r.options.table), r.names.table);
    EXPECT_EQ(index_current(), r.options.by_option);
    table_select(r.entries.table);
    EXPECT_EQ(index_current(), r.entries.by_nominal);
    table_select(r.names.table);
    EXPECT_EQ(index_current(), r.names.by_nominal);
    table_close_all();
}

TEST_F(AccountsTest, StartUpWithAllFilesShowsTheMainMenuWithoutMessage) {
    ErrorWatcher watcher;
    watcher.install(screen);
    EXPECT_EQ(run(), AccountsEnd::kEscape);
    EXPECT_TRUE(watcher.reports.empty());
    EXPECT_TRUE(watcher.menu_seen);
}

TEST_F(AccountsTest, MissingEntriesTableIsReportedOnceThenTheMenuComes) {
    std::remove("HOMEACC2.DBF");
    ErrorWatcher watcher;
    watcher.install(screen);
    EXPECT_EQ(run(), AccountsEnd::kEscape);
    ASSERT_FALSE(watcher.reports.empty());
    EXPECT_NE(watcher.reports[0].find("120"), std::string::npos) << watcher.reports[0];
    EXPECT_NE(watcher.reports[0].find("Opening File"), std::string::npos);
    EXPECT_NE(watcher.reports[0].find("HOMEACC2.DBF"), std::string::npos);
    EXPECT_EQ(watcher.count_of("HOMEACC2.DBF"), 1);
    // Then one error for each of its three indexes and each of its eight fields, and no more.
    EXPECT_EQ(watcher.reports.size(), 12u);
    for (const char* name : {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX", "REF", "ACC_NO", "DATE",
                             "DETAILS", "NETRECD", "NETPAID", "NL_NO", "REC"}) {
        EXPECT_GE(watcher.count_of(std::string("\n          ") + name + "\n"), 1) << name;
    }
    EXPECT_TRUE(watcher.menu_seen);
    EXPECT_EQ(refs().entries.table, -1);
    EXPECT_GE(refs().names.table, 0);
    EXPECT_GE(refs().names.by_nominal, 0);
}

TEST_F(AccountsTest, DamagedNamesTableIsReportedAsNotADatabase) {
    {
        std::ofstream garbage("HOME33.DBF", std::ios::binary | std::ios::trunc);
        garbage << "this is no table";
    }
    ErrorWatcher watcher;
    watcher.install(screen);
    EXPECT_EQ(run(), AccountsEnd::kEscape);
    ASSERT_FALSE(watcher.reports.empty());
    EXPECT_GE(watcher.count_of("File is not a Database"), 1) << watcher.reports[0];
    EXPECT_TRUE(watcher.menu_seen);
}

// With a file missing, every main-menu action still runs to its end and the program ends
// normally: each error display is answered and the menus come back.
TEST_F(AccountsTest, EveryActionSurvivesAMissingFile) {
    const std::vector<std::vector<int>> actions = {
        {'1', toolkit::kKeyEnter, 'X'},  // names
        {'2', toolkit::kKeyEnter, 'X'},  // enter accounts, with the names hook
        {'3', toolkit::kKeyEnter, toolkit::kKeyEsc, 'y', 'n'},  // post cash
        {'4', toolkit::kKeyEnter, toolkit::kKeyEsc, ' ', toolkit::kKeyEsc, 'y',
         'n'},                           // multiple entry
        {'5', toolkit::kKeyEnter, 'X'},  // browse accounts
        {'6', toolkit::kKeyEnter, 'X'},  // options
        {'7', toolkit::kKeyEnter, '1', toolkit::kKeyEnter, 'X', 'Q',
         toolkit::kKeyEnter},            // reports menu: statements, the review left with X
        {'8', toolkit::kKeyEnter},       // reindex
        {'9', toolkit::kKeyEnter, ' '},  // pack
    };
    for (const char* missing :
         {"HOMEACC2.DBF", "HOME33.DBF", "HOME30.DBF", "HOM36.NDX", "HACC4.NDX"}) {
        SCOPED_TRACE(missing);
        std::remove(missing);
        std::vector<int> script;
        for (const auto& action : actions) {
            script.insert(script.end(), action.begin(), action.end());
        }
        script.push_back('Q');
        script.push_back(toolkit::kKeyEnter);
        size_t next = 0;
        int error_screens = 0;
        screen.set_underflow([&]() -> int {
            if (screen.screen().find("Error Number:") != std::string::npos) {
                ++error_screens;
                return ' ';
            }
            // A report's prompts on the screen: q stops it, any key passes its closing prompt.
            if (screen.screen().find("Press return(Q to") != std::string::npos ||
                screen.screen().find("Press a key") != std::string::npos) {
                return 'q';
            }
            return next < script.size() ? script[next++] : toolkit::kKeyEsc;
        });
        EXPECT_EQ(run(), AccountsEnd::kQuit);
        EXPECT_EQ(next, script.size());
        EXPECT_GT(error_screens, 0);
        TearDown();
        SetUp();
    }
}

void change_bytes(const std::string& file, size_t offset, const std::string& bytes) {
    std::vector<uint8_t> data = test_support::file_bytes(file);
    std::copy(bytes.begin(), bytes.end(), data.begin() + long(offset));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), long(data.size()));
}

// An error screen's text with its rows joined and runs of blanks made one: a line the display
// put on more rows reads whole.
std::string rows_joined(const std::string& screen) {
    std::string joined;
    for (char ch : screen) {
        if (ch == '\n') ch = ' ';
        if (ch == ' ' && !joined.empty() && joined.back() == ' ') continue;
        joined += ch;
    }
    return joined;
}

// The names table's header count lowered by one while the file and its three clean indexes hold
// the last record: start-up keeps the record and corrects the count, saying so once, and no index
// is rebuilt over it.
TEST_F(AccountsTest, ACountLoweredUnderAWholeRecordEveryIndexHoldsIsCorrected) {
    add_records("HOME33", {{{"ALLNAMES", "Bank"}, {"ACCOUNT", "1"}},
                           {{"ALLNAMES", "Lodger"}, {"ACCOUNT", "101"}},
                           {{"ALLNAMES", "Gas"}, {"ACCOUNT", "501"}, {"NOMINAL_NO", "230"}}});
    std::vector<uint8_t> bytes = test_support::file_bytes("HOME33.DBF");
    ASSERT_EQ(bytes[4], 3);
    bytes[4] = 2;
    {
        std::ofstream out("HOME33.DBF", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    ErrorWatcher watcher;
    watcher.install(screen);
    EXPECT_EQ(run(), AccountsEnd::kEscape);
    ASSERT_EQ(watcher.reports.size(), 1u);
    EXPECT_NE(rows_joined(watcher.reports[0])
                  .find("HOME33.DBF: 3 records in the file, the header said 2; the count was "
                        "corrected"),
              std::string::npos)
        << watcher.reports[0];
    EXPECT_TRUE(watcher.menu_seen);
    const std::vector<uint8_t> after = test_support::file_bytes("HOME33.DBF");
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after[4], 3);
    EXPECT_TRUE(std::equal(after.begin() + 8, after.end(), bytes.begin() + 8));
}

// A table another tool changed to another layout (a field shortened with the header's record
// length to match, or stored as a float) is refused at start-up with the table and its first
// difference named, and is then as good as missing: every main-menu action, the reindex and the
// pack among them, says so and leaves the file byte for byte as it was.
TEST_F(AccountsTest, ATableOfAnotherLayoutIsRefusedAsIfMissingAndNeverChanged) {
    struct Case {
        const char* file;
        size_t field;  // the field descriptor changed (1 for the first)
        char type;     // the new type byte, or 0 to keep it
        int length;    // the new length, or 0 to keep it
        const char* line;
    };
    const Case cases[] = {
        {"HOMEACC2.DBF", 2, 0, 1,
         "not the accounts layout (field 2 is ACC_NO N 1.0, expected ACC_NO N 3.0)"},
        {"HOMEACC2.DBF", 4, 0, 14,
         "not the accounts layout (field 4 is DETAILS C 14, expected DETAILS C 15)"},
        {"HOME30.DBF", 2, 0, 1,
         "not the accounts layout (field 2 is YOURN C 1, expected YOURN C 15)"},
        {"HOMEACC2.DBF", 5, 'F', 0,
         "not the accounts layout (field 5 is NETRECD F 8.2, expected NETRECD N 8.2)"},
    };
    const std::vector<int> actions = {'1',
                                      toolkit::kKeyEnter,
                                      'X',
                                      '2',
                                      toolkit::kKeyEnter,
                                      'X',
                                      '5',
                                      toolkit::kKeyEnter,
                                      'X',
                                      '8',
                                      toolkit::kKeyEnter,
                                      '9',
                                      toolkit::kKeyEnter,
                                      ' ',
                                      'Q',
                                      toolkit::kKeyEnter};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        add_records("HOMEACC2", {{{"REF", "R1"}, {"ACC_NO", "1"}, {"DETAILS", "Seeds"}},
                                 {{"REF", "R2"}, {"ACC_NO", "2"}, {"DETAILS", "Rent"}}});
        std::vector<uint8_t> bytes = test_support::file_bytes(c.file);
        const size_t descriptor = 32 * c.field;
        if (c.type != 0) bytes[descriptor + 11] = uint8_t(c.type);
        if (c.length != 0) {
            const int shorter = bytes[descriptor + 16] - c.length;
            bytes[descriptor + 16] = uint8_t(c.length);
            const int record_length = (bytes[10] | bytes[11] << 8) - shorter;
            bytes[10] = uint8_t(record_length);
            bytes[11] = uint8_t(record_length >> 8);
        }
        {
            std::ofstream out(c.file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        }
        std::vector<std::string> reports;
        size_t next = 0;
        screen.set_underflow([&]() -> int {
            const std::string shown = screen.screen();
            if (shown.find("Error Number:") != std::string::npos) {
                reports.push_back(shown);
                return ' ';
            }
            return next < actions.size() ? actions[next++] : toolkit::kKeyEsc;
        });
        EXPECT_EQ(run(), AccountsEnd::kQuit);
        EXPECT_EQ(next, actions.size());
        ASSERT_FALSE(reports.empty());
        EXPECT_NE(reports[0].find("File is not a Database"), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(c.file), std::string::npos) << reports[0];
        EXPECT_NE(rows_joined(reports[0]).find(c.line), std::string::npos) << reports[0];
        if (std::string(c.file) == "HOMEACC2.DBF") {
            EXPECT_EQ(refs().entries.table, -1);
        } else {
            EXPECT_EQ(refs().options.table, -1);
        }
        EXPECT_EQ(test_support::file_bytes(c.file), bytes);
        TearDown();
        SetUp();
    }
}

// A damaged header or an index that is not the program's is shown with the file and what is
// wrong, the file is left as it is, and the menus still come.
TEST_F(AccountsTest, StartUpRefusesDamagedHeadersAndForeignIndexesSayingWhy) {
    struct Case {
        const char* file;
        size_t offset;
        std::string bytes;
        const char* text;  // the error's text
        const char* line;  // the line saying what is wrong
    };
    const size_t details_type = 32 + 3 * 32 + 11;  // HOMEACC2's fourth field, DETAILS C 15
    const Case cases[] = {
        {"HOMEACC2.DBF", details_type, "D", "File is not a Database",
         "field DETAILS: date length 15 (8)"},
        {"HOME33.DBF", 32 + 16, std::string(1, '\0'), "File is not a Database",
         "field ALLNAMES: character length 0 (1 to 254)"},
        {"HACC3.NDX", 23, std::string(1, '\1'), "File is not an Index File",
         "marked unique, expected repeated keys allowed"},
        {"HACC3.NDX", 24, std::string("NL_NO\0", 6), "File is not an Index File",
         "key NL_NO, expected ACC_NO"},
        {"HOM36.NDX", 0, std::string(4, '\0'), "File is not an Index File",
         "root block 0 outside blocks 1 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        change_bytes(c.file, c.offset, c.bytes);
        const std::vector<uint8_t> damaged = test_support::file_bytes(c.file);
        ErrorWatcher watcher;
        watcher.install(screen);
        EXPECT_EQ(run(), AccountsEnd::kEscape);
        ASSERT_FALSE(watcher.reports.empty());
        EXPECT_NE(watcher.reports[0].find(c.text), std::string::npos) << watcher.reports[0];
        EXPECT_NE(watcher.reports[0].find(c.file), std::string::npos) << watcher.reports[0];
        EXPECT_NE(watcher.reports[0].find(c.line), std::string::npos) << watcher.reports[0];
        EXPECT_TRUE(watcher.menu_seen);
        EXPECT_EQ(test_support::file_bytes(c.file), damaged);
        TearDown();
        SetUp();
    }
}

// A date field whose length is not 8 once overran the entry form's buffer in browse Modify: the
// table is refused at start-up, so that no form is ever bound to it.
TEST_F(AccountsTest, ADateFieldOfTheWrongLengthIsRefusedBeforeAnyFormUsesIt) {
    add_records("HOMEACC2", {{{"REF", "R1"}, {"ACC_NO", "1"}, {"DETAILS", "Seeds"}}});
    change_bytes("HOMEACC2.DBF", 32 + 3 * 32 + 11, "D");  // DETAILS C 15 becomes D 15
    ErrorWatcher watcher;
    watcher.install(screen);
    EXPECT_EQ(run(), AccountsEnd::kEscape);
    EXPECT_EQ(watcher.count_of("field DETAILS: date length 15 (8)"), 1);
    EXPECT_TRUE(watcher.menu_seen);
    EXPECT_EQ(refs().entries.table, -1);
}

// The unique flag on an entries index (which the program never writes) is refused at start-up;
// the menu's reindex writes the file anew without it, keeping every entry's key.
TEST_F(AccountsTest, TheMenuReindexWritesARefusedUniqueIndexWithEveryKey) {
    add_records("HOMEACC2", {{{"REF", "R1"}, {"ACC_NO", "1"}, {"NL_NO", "5"}},
                             {{"REF", "R2"}, {"ACC_NO", "1"}, {"NL_NO", "5"}},
                             {{"REF", "R3"}, {"ACC_NO", "1"}, {"NL_NO", "6"}}});
    change_bytes("HACC3.NDX", 23, std::string(1, '\1'));
    // Error screens are answered with a blank; otherwise the keys of "8 Reindex", then Esc.
    const std::vector<int> script = {'8', toolkit::kKeyEnter};
    size_t next = 0;
    int unique_refused = 0;
    screen.set_underflow([&]() -> int {
        std::string text = screen.screen();
        if (text.find("Error Number:") != std::string::npos) {
            unique_refused += text.find("marked unique") != std::string::npos;
            return ' ';
        }
        return next < script.size() ? script[next++] : toolkit::kKeyEsc;
    });
    run();
    EXPECT_EQ(next, script.size());
    EXPECT_EQ(unique_refused, 1);
    int error = 0;
    auto rebuilt = tables::NdxIndex::open("HACC3.NDX", tables::OpenMode::kReadOnly, &error);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_FALSE(rebuilt->unique());
    EXPECT_EQ(rebuilt->key_count(), 3);
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

// An index file that was not open while its table changed (here: put back as it was before two
// entries were added) is found out of step at the next start, said so, and rebuilt.
TEST_F(AccountsTest, AnIndexThatMissedItsTablesChangesIsRebuiltAtTheNextStart) {
    const std::vector<uint8_t> before = test_support::file_bytes("HACC3.NDX");
    add_records("HOMEACC2", {{{"REF", "R1"}, {"ACC_NO", "2"}}, {{"REF", "R2"}, {"ACC_NO", "1"}}});
    {
        std::ofstream out("HACC3.NDX", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(before.data()), long(before.size()));
    }
    std::string report;
    ErrorWatcher watcher;
    watcher.install(screen);
    EXPECT_EQ(run(), AccountsEnd::kEscape);
    ASSERT_EQ(watcher.reports.size(), 1u);
    EXPECT_NE(watcher.reports[0].find("Index File is out of Date"), std::string::npos)
        << watcher.reports[0];
    EXPECT_NE(watcher.reports[0].find("HACC3.NDX"), std::string::npos);
    EXPECT_NE(watcher.reports[0].find("0 keys for 2 records: rebuilt from the table"),
              std::string::npos)
        << watcher.reports[0];
    EXPECT_TRUE(watcher.menu_seen);
    int error = 0;
    auto rebuilt = tables::NdxIndex::open("HACC3.NDX", tables::OpenMode::kReadOnly, &error);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->key_count(), 2);
    EXPECT_EQ(check(&report), 0) << report;
    // In step now: the next start says nothing.
    ErrorWatcher again;
    again.install(screen);
    EXPECT_EQ(run(), AccountsEnd::kEscape);
    EXPECT_TRUE(again.reports.empty());
}

}  // namespace
}  // namespace accounts_test
