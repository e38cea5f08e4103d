// Start-up: the references kept, the state left behind, and missing or damaged files.
#include <fstream>
#include <string>
#include <vector>

#include "accounts/menus.h"
#include "accounts/start.h"
#include "accounts_fixture.h"
#include "tables/tables.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"

namespace accounts_test {
namespace {

using accounts::AccountsEnd;
using accounts::refs;

// Records the error numbers shown by the error display while the program runs, answering each
// with a key; the main menu is then left with Esc.
struct ErrorWatcher {
    std::vector<std::string> reports;  // the whole text of each error screen
    bool menu_seen = false;

    void install(toolkit::MemoryConsole& screen) {
        screen.set_on_read([this, &screen] {
            std::string text = screen.screen();
            if (text.find("Error Number:") != std::string::npos) {
                reports.push_back(text);
                screen.push_key(' ');
            } else if (text.find("Brenmoor Home Accounts v2") != std::string::npos) {
                menu_seen = true;
            }
        });
    }
    int count_of(const std::string& wanted) const {
        int n = 0;
        for (const std::string& report : reports) n += report.find(wanted) != std::string::npos;
        return n;
    }
};

TEST_F(AccountsTest, StartUpKeepsEveryReferenceAndLeavesTheStartingOrders) {
    table_init();
    accounts::accounts_start();
    const accounts::AccountsRefs& r = refs();
    for (int ref : {r.options, r.entries, r.names, r.hom31, r.hacc2, r.hacc3, r.hacc4, r.hom35,
                    r.hom36, r.hom37}) {
        EXPECT_GE(ref, 0);
    }
    for (FieldHandle field :
         {r.option,  r.from_acc,   r.to_acc,  r.page,    r.pause, r.reptype, r.yourn,
          r.add1,    r.add2,       r.add3,    r.add4,    r.pradd, r.ref,     r.acc_no,
          r.date,    r.details,    r.netrecd, r.netpaid, r.nl_no, r.rec,     r.allnames,
          r.account, r.nominal_no, r.nadd1,   r.nadd2,   r.nadd3, r.nadd4}) {
        EXPECT_GE(field, 0);
    }
    EXPECT_STREQ(field_name(r.nominal_no), "NOMINAL_NO");
    EXPECT_STREQ(field_name(r.pradd), "PRADD");
    // HOME33 is selected; each table is ordered by the last index opened for it.
    EXPECT_EQ(table_select(r.options), r.names);
    EXPECT_EQ(index_current(), r.hom31);
    table_select(r.entries);
    EXPECT_EQ(index_current(), r.hacc4);
    table_select(r.names);
    EXPECT_EQ(index_current(), r.hom37);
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
    EXPECT_EQ(refs().entries, -1);
    EXPECT_GE(refs().names, 0);
    EXPECT_GE(refs().hom37, 0);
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

}  // namespace
}  // namespace accounts_test
