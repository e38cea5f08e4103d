// The entries, names and options screens: the names hook, the order the entry screens start
// in, and what each layout shows.
#include <string>
#include <vector>

#include "accounts/entry_screens.h"
#include "accounts/options.h"
#include "accounts/start.h"
#include "accounts_fixture.h"
#include "tables/tables.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace accounts_test {
namespace {

using accounts::refs;

class NamesHookTest : public AccountsTest {
  protected:
    void SetUp() override {
        AccountsTest::SetUp();
        add_records("HOME33", {
                                  {{"ALLNAMES", "Smith"}, {"ACCOUNT", "150"}},
                                  {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "400"}},
                                  {{"ALLNAMES", "Fifteen letters"}, {"ACCOUNT", "520"}},
                              });
    }

    // Shows the names of an entry with these numbers on a full-screen window whose name areas
    // were filled with 'X' first; returns the two 20-column areas.
    std::pair<std::string, std::string> names_for(const std::string& account,
                                                  const std::string& nominal) {
        record_blank();
        field_assign_str(refs().entries.book, account.c_str());
        field_assign_str(refs().entries.nominal, nominal.c_str());
        toolkit::window_write(3, 50, "XXXXXXXXXXXXXXXXXXXXXXXX");
        toolkit::window_write(12, 50, "XXXXXXXXXXXXXXXXXXXXXXXX");
        accounts::entry_names_hook(0, 0);
        return {screen.row_text(3).substr(50, 24), screen.row_text(12).substr(50, 24)};
    }
};

TEST_F(NamesHookTest, WritesTwentyColumnsForEveryCase) {
    table_init();
    accounts::accounts_start();
    int window = toolkit::window_define(0, 0, 24, 79);
    toolkit::window_activate(window);
    struct Case {
        const char* account;
        const char* nominal;
        const char* account_area;
        const char* nominal_area;
    };
    const std::vector<Case> cases = {
        {"150", "400", "Smith               XXXX", "Rent                XXXX"},
        {"520", "400", "Fifteen letters     XXXX", "Rent                XXXX"},
        {"151", "401", " Not found ????     XXXX", " Not found ????     XXXX"},
        // Beyond the last key the seek ends on a blank record, which matches nothing but 0.
        {"999", "999", " Not found ????     XXXX", " Not found ????     XXXX"},
        // 0 or blank finds the first record naming no account (or no nominal code).
        {"0", "0", "Rent                XXXX", "Smith               XXXX"},
        {"", "", "Rent                XXXX", "Smith               XXXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.nominal);
        table_select(refs().entries.table);
        auto [account_area, nominal_area] = names_for(c.account, c.nominal);
        EXPECT_EQ(account_area, c.account_area);
        EXPECT_EQ(nominal_area, c.nominal_area);
        // The entries are selected again; the names are left in nominal order.
        EXPECT_EQ(table_select(refs().names.table), refs().entries.table);
        EXPECT_EQ(index_current(), refs().names.by_nominal);
    }
}

// Entries whose record order, reference order, account order and nominal order all differ:
// the first shown tells which order a screen started in.
std::vector<Row> ordered_entries() {
    return {
        {{"REF", "A"}, {"ACC_NO", "2"}, {"NL_NO", "30"}},
        {{"REF", "B"}, {"ACC_NO", "3"}, {"NL_NO", "10"}},
        {{"REF", "C"}, {"ACC_NO", "1"}, {"NL_NO", "20"}},
    };
}

// The reference shown by the entries edit view when the screen waits for its first key.
std::string first_reference_shown(AccountsTest& test, toolkit::MemoryConsole& screen, int item) {
    std::string shown;
    screen.set_on_read([&] {
        if (!shown.empty()) return;
        for (int r = 0; r < toolkit::kScreenRows; ++r) {
            std::string line = screen.row_text(r);
            size_t at = line.find("Reference");
            if (at != std::string::npos && line.find("Do you") == std::string::npos &&
                line.find("Ue this") == std::string::npos) {
                shown = line.substr(at + 19, 6);
            }
        }
    });
    screen.push_keys({item, toolkit::kKeyEnter, 'X'});
    (void)test;
    accounts::accounts_run();
    return shown;
}

TEST_F(AccountsTest, EntryScreensStartInNominalOrderAfterStartUp) {
    add_records("HOMEACC2", ordered_entries());
    EXPECT_EQ(first_reference_shown(*this, screen, '5'), "B     ");
    TearDown();
    SetUp();
    add_records("HOMEACC2", ordered_entries());
    EXPECT_EQ(first_reference_shown(*this, screen, '2'), "B     ");
}

TEST_F(AccountsTest, EnterAccountsShowsNamesAndBrowseAccountsDoesNot) {
    add_records("HOME33", {{{"ALLNAMES", "Smith"}, {"ACCOUNT", "150"}},
                           {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "400"}}});
    add_records("HOMEACC2", {{{"REF", "R1"}, {"ACC_NO", "150"}, {"NL_NO", "400"}}});
    std::vector<std::string> screens;
    screen.set_on_read([&] { screens.push_back(screen.screen()); });
    keys({'2', toolkit::kKeyEnter, 'X', '5', toolkit::kKeyEnter, 'X'});
    run();
    ASSERT_GE(screens.size(), 6u);
    const std::string& enter_view = screens[2];
    const std::string& browse_view = screens[5];
    // The layout's title lies on the top row, under the screen's command bar.
    EXPECT_NE(enter_view.find("NB Single entry transations only."), std::string::npos)
        << enter_view;
    EXPECT_NE(enter_view.find("Smith"), std::string::npos) << enter_view;
    EXPECT_NE(enter_view.find("Rent"), std::string::npos);
    EXPECT_NE(browse_view.find("NB Single entry transations only."), std::string::npos)
        << browse_view;
    EXPECT_EQ(browse_view.find("Smith"), std::string::npos) << browse_view;
    EXPECT_EQ(browse_view.find("Not found"), std::string::npos);
}

// Without the names table the hook shows " Not found ????     " and touches no table: an
// entry corrected on "2 Enter Accounts" is stored as edited (a lookup on the entries table
// would move it to another record before the screen writes it), and the entries stay in
// nominal order.
TEST_F(AccountsTest, EnterAccountsWithoutTheNamesTableKeepsTheEntryAndItsOrder) {
    add_records("HOMEACC2", ordered_entries());
    std::remove("HOME33.DBF");
    // First shown in nominal order: B. Modify: Enter on the reference, 777 over the account,
    // Enter through the rest. Then Up, which stays on B in nominal order (A in record order).
    std::vector<int> script = {'2',
                               toolkit::kKeyEnter,
                               'M',
                               toolkit::kKeyEnter,
                               '7',
                               '7',
                               '7',
                               toolkit::kKeyEnter,
                               toolkit::kKeyEnter,
                               toolkit::kKeyEnter,
                               toolkit::kKeyEnter,
                               toolkit::kKeyEnter,
                               toolkit::kKeyEnter,
                               toolkit::kKeyUp,
                               'X'};
    size_t next = 0;
    std::string before_exit;
    screen.set_underflow([&]() -> int {
        if (screen.screen().find("Error Number:") != std::string::npos) return ' ';
        if (next + 1 == script.size()) before_exit = screen.screen();
        return next < script.size() ? script[next++] : toolkit::kKeyEsc;
    });
    run();
    ASSERT_EQ(next, script.size());
    EXPECT_NE(before_exit.find("Account Number     777                            Not found ????"),
              std::string::npos)
        << before_exit;
    EXPECT_NE(before_exit.find("Reference          B\n"), std::string::npos) << before_exit;
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 3u);
    const char* refs_in_order[] = {"A", "B", "C"};
    const char* accounts_in_order[] = {"2", "777", "1"};
    const char* nominals_in_order[] = {"30", "10", "20"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].at("REF"), refs_in_order[i]);
        EXPECT_EQ(entries[i].at("ACC_NO"), accounts_in_order[i]);
        EXPECT_EQ(entries[i].at("NL_NO"), nominals_in_order[i]);
    }
}

TEST_F(AccountsTest, OptionsScreenShowsTheAddressAndTheReviewDoesNot) {
    std::string options_view;
    int reads = 0;
    screen.set_on_read([&] {
        if (reads++ == 2) options_view = screen.screen();
    });
    keys({'6', toolkit::kKeyEnter, 'X'});
    run();
    EXPECT_NE(options_view.find("Pause at line"), std::string::npos) << options_view;
    EXPECT_NE(options_view.find("Your Address:-"), std::string::npos);
    // The field stands in the blank stretch of the long label; its second part stays readable.
    EXPECT_NE(options_view.find("From Account No"), std::string::npos);
    EXPECT_NE(options_view.find("NB MODIFY THIS RECORD"), std::string::npos);
    EXPECT_NE(options_view.find("NB  0 for screen, 1 for printer"), std::string::npos);
    EXPECT_NE(options_view.find("Report type"), std::string::npos);
    EXPECT_NE(options_view.find("Break  at line no"), std::string::npos);

    TearDown();
    SetUp();
    std::string review_view;
    screen.set_on_read([&] {
        if (review_view.empty()) review_view = screen.screen();
    });
    table_init();
    accounts::accounts_start();
    screen.push_key('X');
    accounts::options_review();
    EXPECT_NE(review_view.find("Pause at line"), std::string::npos) << review_view;
    EXPECT_EQ(review_view.find("Your Address:-"), std::string::npos) << review_view;
    EXPECT_NE(review_view.find("Your Name"), std::string::npos);
    EXPECT_NE(review_view.find("Print Your Name & Address?"), std::string::npos);
    table_close_all();
}

TEST_F(AccountsTest, OptionsBrowseTitleBlinks) {
    table_init();
    accounts::accounts_start();
    table_use("HOME30");
    accounts::options_browse_layout();
    const std::string title = " There should be only one option entry ";
    bool found = false;
    for (int r = 0; r < toolkit::kScreenRows && !found; ++r) {
        size_t at = screen.row_text(r).find(title);
        if (at == std::string::npos) continue;
        found = true;
        for (size_t c = at; c < at + title.size(); ++c) EXPECT_EQ(screen.attr_at(r, c), 135);
    }
    EXPECT_TRUE(found);
    table_close_all();
}

}  // namespace
}  // namespace accounts_test
