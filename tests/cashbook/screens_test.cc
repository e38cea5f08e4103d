// The names, cashbook and options screens: what each layout draws, the names hook, and the order
// and hook each screen starts with.
#include <string>
#include <vector>

#include "cashbook/entry_screens.h"
#include "cashbook/names_screen.h"
#include "cashbook/options.h"
#include "cashbook/refs.h"
#include "cashbook_fixture.h"
#include "support/files.h"
#include "tables/tables.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace cashbook_test {
namespace {

using cashbook::refs;

// Joins picture lines with '\n', as MemoryConsole::picture gives them.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    return text;
}

// The full-screen picture: the lines given, then empty lines down to row 24.
std::string picture(std::vector<std::string> lines, const std::string& filler = "") {
    while (lines.size() < 25) lines.push_back(filler);
    return joined(lines);
}

class LayoutTest : public CashbookTest {
  protected:
    void SetUp() override {
        CashbookTest::SetUp();
        add_records("HOME3", {{{"ALLNAMES", "Bank"}, {"CASHB_NO", "1"}},
                              {{"ALLNAMES", "Food"}, {"NOMINAL_NO", "12"}}});
        add_records("HOMECB", {{{"REF", "C1"},
                                {"CB_NO", "1"},
                                {"DATE", "20261201"},
                                {"DETAILS", "Shop"},
                                {"NETPAID", "12.5"},
                                {"NL_NO", "12"}}});
        start();
    }
    void TearDown() override {
        stop();
        CashbookTest::TearDown();
    }

    // Draws a layout on a clear screen over the first record of the table (in record order), its
    // fields shown as the browse and edit screen shows them; a browse layout's fields on window
    // row 2, the first record row.
    void draw(int (*layout)(), int table, bool browse) {
        screen.clear();
        table_select(table);
        table_go(1);
        layout();
        if (browse) toolkit::form_set_row(2);
        toolkit::form_show_all();
    }
};

// A layout window reaching column 79 (or, moved right by one because it is defined at column 0,
// column 78) has its right border beyond the screen: it is not drawn, and nothing of it lands on
// column 0 of the next row.
TEST_F(LayoutTest, NamesLayouts) {
    draw(&cashbook::names_edit_layout, refs().names.table, false);
    const std::string edge = "║                                                   ║";
    EXPECT_EQ(screen.screen(), picture({"╔═══════════════Enter or modify data════════════════╗",
                                        edge,
                                        "║ Date        24/12/26                              ║",
                                        edge,
                                        edge,
                                        edge,
                                        "║ Allnames           Bank                           ║",
                                        edge,
                                        "║ Cashbook No        1                              ║",
                                        edge,
                                        "║ Analysis No                                       ║",
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        edge,
                                        "╚═══════════════════════════════════════════════════╝"}));

    draw(&cashbook::names_browse_layout, refs().names.table, true);
    const std::string side = "                                                  ║";
    std::vector<std::string> lines = {
        "                                                  ╔═══════ Browse names  ═══════", side,
        "                                                  ║ Allnames           CB Nom",
        "                                                  ║ Bank               1"};
    while (lines.size() < 24) lines.push_back(side);
    lines.push_back(
        "                                                  ╚═════════════════════════════");
    EXPECT_EQ(screen.screen(), joined(lines));
}

TEST_F(LayoutTest, CashbookEditLayoutWithTheNamesBesideTheNumbers) {
    draw(&cashbook::cashbook_edit_layout, refs().entries.table, false);
    cashbook::cashbook_name_hook(0, 0);
    EXPECT_EQ(
        screen.screen(),
        picture(
            {"╔════════════════════════ Use this screen to enter data ════════════════════════",
             "║ Date & Time 24/12/26 09:05:07",
             "║",
             "║ Cash Reference     C1",
             "║ Cashbook Number    1                             Bank",
             "║ Date               01/12/26",
             "║",
             "║ Details            Shop",
             "║",
             "║ Amount Received              .",
             "║",
             "║ Amount Paid                12.50",
             "║",
             "║ Analysis No          12                          Food",
             "║ Bank Reconciliation",
             "║",
             "║ NB Press return to enter 0 defaults",
             "║",
             "║",
             "║",
             "║",
             "║",
             "║",
             "║",
             "╚═══════════════════════════════════════════════════════════════════════════════"}));
}

TEST_F(LayoutTest, CashbookBrowseLayout) {
    draw(&cashbook::cashbook_browse_layout, refs().entries.table, true);
    std::vector<std::string> lines = {
        "╔═════════════════════════════ Browse Cashbook Data ════════════════════════════",
        "║ Date & Time 24/12/26 09:05:07          Unused Memory left  ######",
        "║ Ref   CBNO  Date    Detail           Net recd  Net paid    Analysis      Rec",
        "║ C1     1   01/12/26 Shop                  .       12.50    12"};
    while (lines.size() < 24) lines.push_back("║");
    lines.push_back(
        "╚═══════════════════════════════════════════════════════════════════════════════");
    EXPECT_EQ(screen_masking_memory(1, 61), joined(lines));
}

TEST_F(LayoutTest, OptionsLayouts) {
    table_select(refs().options.table);
    table_go(1);
    field_assign_str(refs().options.user_name, "Fifteen letters");
    screen.clear();
    cashbook::options_edit_layout();
    toolkit::form_show_all();
    EXPECT_EQ(
        screen_masking_memory(1, 61),
        picture(
            {"╔═══════════════════ Use this screen to enter or modify data ═══════════════════",
             "║ Date & Time 24/12/26 09:05:07          Unused Memory left  ######",
             "║",
             "║ Option             1",
             "║ Your Name          Fifteen letters",
             "║ From Account No     0",
             "║ To Account No      99",
             "║",
             "║",
             "║ Break  at line no  23",
             "║ Pause at line           0",
             "║ Report type        0",
             "║",
             "║",
             "║",
             "║",
             "║",
             "║",
             "║",
             "║ NB USE THIS SCREEN TO SETUP YOUR REPORT REQUIREMENTS",
             "║ MODIFY FROM ACCOUNT NO and TO ACCOUNT NO, etc",
             "║ MODIFY REPORT TYPE to change from screen to printer",
             "║",
             "║",
             "╚═══════════════════════════════════════════════════════════════════════════════"}));

    screen.clear();
    cashbook::options_browse_layout();
    toolkit::form_set_row(2);
    toolkit::form_show_all();
    // The name's column starts at column 52, one left of its heading.
    std::vector<std::string> lines = {
        "╔════════════════════ There should be only one option entry ════════════════════",
        "║ Date & Time 24/12/26 09:05:07          Unused Memory left  ######",
        "║Opt From Acc  To Acc          Page  Pause  Reptype   Name",
        "║ 1   0        99              23    0      0        Fifteen letters"};
    while (lines.size() < 15) lines.push_back("║");
    lines.push_back(
        "╚═══════════════════════════════════════════════════════════════════════════════");
    EXPECT_EQ(screen_masking_memory(1, 61), picture(lines));
    // The title blinks: attribute 135 over its whole length.
    const std::string title = " There should be only one option entry ";
    const size_t at = screen.row_text(0).find(title);
    ASSERT_NE(at, std::string::npos);
    for (size_t c = at; c < at + title.size(); ++c) EXPECT_EQ(screen.attr_at(0, int(c)), 135);
}

// The hook on a full-screen window whose name areas were filled with 'X' first: how many cells
// it writes tells a found name (15) from " Not found ????     " (20).
class NameHookTest : public CashbookTest {
  protected:
    // The two 24-column areas at column 50 of window rows 3 and 12 after the hook ran for an
    // entry with these numbers.
    std::pair<std::string, std::string> names_for(const std::string& cashbook_no,
                                                  const std::string& nominal_no) {
        table_select(refs().entries.table);
        record_blank();
        field_assign_str(refs().entries.book, cashbook_no.c_str());
        field_assign_str(refs().entries.nominal, nominal_no.c_str());
        toolkit::window_write(3, 50, "XXXXXXXXXXXXXXXXXXXXXXXX");
        toolkit::window_write(12, 50, "XXXXXXXXXXXXXXXXXXXXXXXX");
        cashbook::cashbook_name_hook(0, 0);
        return {screen.row_text(3).substr(50, 24), screen.row_text(12).substr(50, 24)};
    }
    void full_screen_window() { toolkit::window_activate(toolkit::window_define(0, 0, 24, 79)); }
};

TEST_F(NameHookTest, WritesTheNameOrNotFoundBesideBothNumbers) {
    add_records("HOME3", {{{"ALLNAMES", "Current account"}, {"CASHB_NO", "1"}},
                          {{"ALLNAMES", "Groceries"}, {"NOMINAL_NO", "12"}},
                          {{"ALLNAMES", "Petty cash"}, {"CASHB_NO", "3"}, {"NOMINAL_NO", "40"}}});
    start();
    full_screen_window();
    struct Case {
        const char* cashbook_no;
        const char* nominal_no;
        const char* cashbook_area;
        const char* nominal_area;
    };
    const std::vector<Case> cases = {
        {"1", "12", "Current accountXXXXXXXXX", "Groceries      XXXXXXXXX"},
        {"3", "40", "Petty cash     XXXXXXXXX", "Petty cash     XXXXXXXXX"},
        {"2", "13", " Not found ????     XXXX", " Not found ????     XXXX"},
        // Beyond the last number the seek ends on the blank record after the table.
        {"9", "99", " Not found ????     XXXX", " Not found ????     XXXX"},
        // 0 (or blank) is the number of the first record naming no cashbook or no nominal.
        {"0", "0", "Groceries      XXXXXXXXX", "Current accountXXXXXXXXX"},
        {"", "", "Groceries      XXXXXXXXX", "Current accountXXXXXXXXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cashbook_no) + "/" + c.nominal_no);
        auto [cashbook_area, nominal_area] = names_for(c.cashbook_no, c.nominal_no);
        EXPECT_EQ(cashbook_area, c.cashbook_area);
        EXPECT_EQ(nominal_area, c.nominal_area);
        // HOMECB selected again; HOME3 left in nominal order.
        EXPECT_EQ(table_select(refs().names.table), refs().entries.table);
        EXPECT_EQ(index_current(), refs().names.by_nominal);
    }
    stop();
}

// With no names at all, every seek runs past the last record: the blank record there is no
// names record, so even the number 0, which its blank numbers read as, is not found.
TEST_F(NameHookTest, WithoutNamesEvenZeroIsNotFound) {
    start();
    full_screen_window();
    auto [cashbook_area, nominal_area] = names_for("0", "5");
    EXPECT_EQ(cashbook_area, " Not found ????     XXXX");
    EXPECT_EQ(nominal_area, " Not found ????     XXXX");
    stop();
}

// Without the names table the hook says " Not found ????     " and selects no other table.
TEST_F(NameHookTest, WithoutTheNamesTableNothingIsFound) {
    std::remove("HOME3.DBF");
    start();
    full_screen_window();
    auto [cashbook_area, nominal_area] = names_for("1", "12");
    EXPECT_EQ(cashbook_area, " Not found ????     XXXX");
    EXPECT_EQ(nominal_area, " Not found ????     XXXX");
    EXPECT_EQ(table_select(refs().entries.table), refs().entries.table);
    stop();
}

// Entries whose record order, reference order and cashbook order differ: the first one a screen
// shows tells the order it started in.
class ScreenOrderTest : public CashbookTest {
  protected:
    void SetUp() override {
        CashbookTest::SetUp();
        add_records("HOME3", {{{"ALLNAMES", "Zeta"}, {"CASHB_NO", "2"}},
                              {{"ALLNAMES", "Alpha"}, {"CASHB_NO", "3"}},
                              {{"ALLNAMES", "Food"}, {"NOMINAL_NO", "12"}}});
        add_records("HOMECB", {{{"REF", "B"}, {"CB_NO", "2"}, {"NL_NO", "12"}},
                               {{"REF", "A"}, {"CB_NO", "3"}, {"NL_NO", "12"}},
                               {{"REF", "C"}, {"CB_NO", "1"}, {"NL_NO", "12"}}});
        start();
    }
    void TearDown() override {
        stop();
        CashbookTest::TearDown();
    }
    // The screen when the screen waits for its first key (then 'X' leaves it).
    std::string first_view(void (*run_screen)()) {
        std::string shown;
        screen.set_on_read([&] {
            if (shown.empty()) shown = screen.screen();
        });
        keys({'X'});
        run_screen();
        screen.set_on_read(nullptr);
        return shown;
    }
};

// Right after start-up the entries are in reference order and the names in name order; after
// something chose the cashbook-number order, the screens start in that one.
TEST_F(ScreenOrderTest, ScreensStartInTheOrderLastSelected) {
    struct Case {
        void (*run_screen)();
        bool by_number;  // cashbook-number order chosen before the screen
        const char* first_shown;
    };
    const std::vector<Case> cases = {
        {&cashbook::browse_cashbook_screen, false, "Cash Reference     A\n"},
        {&cashbook::cashbook_entry_screen, false, "Cash Reference     A\n"},
        {&cashbook::names_screen, false, "Allnames           Alpha"},
        {&cashbook::browse_cashbook_screen, true, "Cash Reference     C\n"},
        {&cashbook::cashbook_entry_screen, true, "Cash Reference     C\n"},
        {&cashbook::names_screen, true, "Allnames           Food"},  // no cashbook number: 0
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        if (cases[i].by_number) {
            table_select(refs().entries.table);
            index_select(refs().entries.by_book);
            table_select(refs().names.table);
            index_select(refs().names.by_book);
        }
        const std::string view = first_view(cases[i].run_screen);
        EXPECT_NE(view.find(cases[i].first_shown), std::string::npos) << view;
        TearDown();
        SetUp();
    }
}

// "2 Cashbook" shows the names beside the numbers; "4 Browse Cashbook" does not.
TEST_F(ScreenOrderTest, OnlyTheEntryScreenShowsTheNames) {
    const std::string entry = first_view(&cashbook::cashbook_entry_screen);
    EXPECT_NE(entry.find("Cashbook Number    3                             Alpha"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("Analysis No          12                          Food"),
              std::string::npos)
        << entry;
    TearDown();
    SetUp();
    const std::string browse = first_view(&cashbook::browse_cashbook_screen);
    EXPECT_NE(browse.find("Cashbook Number    3\n"), std::string::npos) << browse;
    EXPECT_EQ(browse.find("Alpha"), std::string::npos) << browse;
}

// The DATE column of the browse view is 9 cells wide for a date of 8: the ninth stays blank on
// every record row, while a row's date is edited on the browse view and after it was stored, and
// the details start right after it.
TEST_F(ScreenOrderTest, TheBrowseDateColumnShowsItsNinthCellBlank) {
    const char* details[] = {"Bread", "Rent", "Wages"};
    const char* dates[] = {"20261201", "20250630", "20240229"};
    table_select(refs().entries.table);
    for (int recno = 1; recno <= 3; ++recno) {
        table_go(recno);
        field_assign_str(refs().entries.details, details[recno - 1]);
        field_assign_str(refs().entries.date, dates[recno - 1]);
    }
    table_flush(-1);
    table_top();                         // the screen starts on the current record
    std::vector<std::string> rows_seen;  // the three record rows of every view, raw
    screen.set_on_read([&] {
        for (int r = 4; r <= 6; ++r) rows_seen.push_back(screen.row_text(r));
    });
    // To the browse view; modify the first row (A, in reference order): through the reference
    // and cashbook number, a new date typed over the old, the row stored with Ctrl-W; leave.
    std::vector<int> script = {'Z', 'M', toolkit::kKeyEnter, toolkit::kKeyEnter};
    append(script, {'3', '1', '1', '2', '2', '6', toolkit::ctrl_key('W'), 'X'});
    keys(script);
    cashbook::browse_cashbook_screen();
    // Every key after 'Z' was read on the browse view: the edit of the date and what followed.
    ASSERT_EQ(rows_seen.size(), 3 * script.size());
    const std::string first_row_last = rows_seen[rows_seen.size() - 3];
    EXPECT_EQ(first_row_last.substr(13, 8), "31/12/26");
    for (size_t i = 3; i < rows_seen.size(); ++i) {
        const std::string& raw = rows_seen[i];
        SCOPED_TRACE(raw);
        // Screen column = window column + 1: the date at 13 to 20, the ninth cell at 21.
        EXPECT_EQ(raw[15], '/');
        EXPECT_EQ(raw[18], '/');
        EXPECT_EQ(raw[21], ' ');
        EXPECT_NE(raw[22], ' ');
    }
    stop();
    EXPECT_EQ(rows("HOMECB")[1].at("DATE"), "20261231");
}

}  // namespace
}  // namespace cashbook_test
