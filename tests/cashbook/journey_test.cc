// Journeys through the built cashbook program in a real terminal: tmux runs it at 80 x 25 in a
// folder made by `homebooks init cashbook`, keys are sent as a person would type them, and the
// files are read afterwards. Skipped where tmux is not installed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cashbook_fixture.h"
#include "support/program_terminal.h"
#include "tables/file.h"

namespace cashbook_test {
namespace {

using Terminal = test_support::ProgramTerminal;

const char kMainMenu[] = "8 Pack items awaiting deletion";
// The browse and edit screen's menu bar, shown while no form is being read.
const char kBar[] = "Help   Modify   Add";

// Adds a record on the browse and edit screen: A, then each field's keys (text sent as typed,
// the rest as tmux key names), then waits for the bar to come back.
void add_record(Terminal& term, const std::vector<std::pair<std::string, std::string>>& fields) {
    term.keys("A");
    ASSERT_TRUE(term.wait_gone(kBar)) << term.screen();
    for (const auto& [typed, keys] : fields) {
        if (!typed.empty()) term.text(typed);
        if (!keys.empty()) term.keys(keys);
    }
    ASSERT_TRUE(term.wait_for(kBar)) << term.screen();
}

TEST_F(CashbookTest, JourneyNamesEntriesMultipleEntryClearedMonthPackAndQuit) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/cashbook"));
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // Two cashbooks and three nominal accounts. A full number field moves on by itself.
    term.keys("1 Enter");
    ASSERT_TRUE(term.wait_for("Allnames")) << term.screen();
    struct Name {
        const char *name, *numbers;
    };
    for (Name name : {Name{"Current Acct", "100"}, Name{"Savings", "200"}, Name{"Wages", "010"},
                      Name{"Rent", "020"}, Name{"Food", "030"}}) {
        add_record(term, {{name.name, "Enter"}, {name.numbers, ""}});
    }
    term.keys("X");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // Three single entries: reference, cashbook, date, details, received, paid, analysis, REC.
    term.keys("2 Enter");
    ASSERT_TRUE(term.wait_for("Cash Reference")) << term.screen();
    add_record(
        term,
        {{"R1", "Enter"}, {"1011226Salary", "Enter"}, {"100", "Enter Enter"}, {"10", "Enter"}});
    // The names of the entry's cashbook and nominal account beside their numbers.
    EXPECT_TRUE(term.wait_for("Current Acct")) << term.screen();
    EXPECT_TRUE(term.wait_for("Wages")) << term.screen();
    add_record(term,
               {{"C1", "Enter"}, {"1031226Rent", "Enter Enter"}, {"40", "Enter"}, {"20", "Enter"}});
    add_record(term,
               {{"C2", "Enter"}, {"2041226Shop", "Enter Enter"}, {"15", "Enter"}, {"30", "Enter"}});
    term.keys("X");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // A multiple entry of two lines, added up with Esc, then posted.
    term.keys("3 Enter");
    ASSERT_TRUE(term.wait_for("Press ESC to finish & Addup Columns")) << term.screen();
    term.text("M1");
    term.keys("Enter");
    term.text("2051226Groceries");
    term.keys("Enter Enter");
    term.text("25");
    term.keys("Enter");
    term.text("30Refund");
    term.keys("Enter");
    term.text("5");
    term.keys("Enter Enter");
    term.text("30");
    term.keys("Escape");
    ASSERT_TRUE(term.wait_for("Modify entries & press ESC to finish")) << term.screen();
    EXPECT_NE(term.screen().find("-20.00"), std::string::npos) << term.screen();
    term.keys("Space");
    ASSERT_TRUE(term.wait_gone("Modify entries & press ESC to finish")) << term.screen();
    term.keys("Escape");
    ASSERT_TRUE(term.wait_for("Do you want to post entries ?")) << term.screen();
    term.keys("y");
    ASSERT_TRUE(term.wait_for("Do you want to post more entries ?")) << term.screen();
    term.keys("n");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // Browse in reference order: C1 first; it cleared in month 12. Then C2 is marked for
    // deletion.
    term.keys("4 Enter");
    ASSERT_TRUE(term.wait_for(kBar)) << term.screen();
    term.keys("T");
    ASSERT_TRUE(term.wait_for("Cash Reference     C1")) << term.screen();
    term.keys("M");
    ASSERT_TRUE(term.wait_gone(kBar)) << term.screen();
    term.keys("Enter Enter Enter Enter Enter Enter Enter");
    term.text("12");
    ASSERT_TRUE(term.wait_for(kBar)) << term.screen();
    ASSERT_TRUE(term.wait_for("Bank Reconciliation     12")) << term.screen();
    term.keys("Down");
    ASSERT_TRUE(term.wait_for("Cash Reference     C2")) << term.screen();
    term.keys("D");
    ASSERT_TRUE(term.wait_for("Cash Reference    *C2")) << term.screen();
    term.keys("X");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // Pack, then quit: two empty lines and "bye" on the third.
    term.keys("8 Enter");
    ASSERT_TRUE(term.wait_for("Press a key to continue  !")) << term.screen();
    EXPECT_NE(term.screen().find("Packing cashbook"), std::string::npos) << term.screen();
    term.keys("Space");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("Q Enter");
    EXPECT_EQ(term.exit_code(), 0);
    const std::string after = term.screen();
    EXPECT_EQ(after.substr(0, 6), "\n\nbye\n") << after;

    // Each entry as exported: its fields, then whether it is marked.
    auto entry = [](const char* ref, const char* cb, const char* date, const char* details,
                    const char* recd, const char* paid, const char* nl, const char* rec) {
        return Row{{"REF", ref},         {"CB_NO", cb},     {"DATE", date},
                   {"DETAILS", details}, {"NETRECD", recd}, {"NETPAID", paid},
                   {"NL_NO", nl},        {"REC", rec},      {"deleted", "0"}};
    };
    const std::vector<Row> expected_entries = {
        entry("R1", "1", "20261201", "Salary", "100.00", "0.00", "10", "0"),
        entry("C1", "1", "20261203", "Rent", "0.00", "40.00", "20", "12"),
        entry("M1", "2", "20261205", "Groceries", "0.00", "25.00", "30", "0"),
        entry("M1", "2", "20261205", "Refund", "5.00", "0.00", "30", "0"),
    };
    EXPECT_EQ(rows("HOMECB"), expected_entries);
    const std::vector<Row> names = rows("HOME3");
    const std::vector<Row> expected_names = {
        {{"ALLNAMES", "Current Acct"}, {"CASHB_NO", "1"}, {"NOMINAL_NO", "0"}, {"deleted", "0"}},
        {{"ALLNAMES", "Savings"}, {"CASHB_NO", "2"}, {"NOMINAL_NO", "0"}, {"deleted", "0"}},
        {{"ALLNAMES", "Wages"}, {"CASHB_NO", "0"}, {"NOMINAL_NO", "10"}, {"deleted", "0"}},
        {{"ALLNAMES", "Rent"}, {"CASHB_NO", "0"}, {"NOMINAL_NO", "20"}, {"deleted", "0"}},
        {{"ALLNAMES", "Food"}, {"CASHB_NO", "0"}, {"NOMINAL_NO", "30"}, {"deleted", "0"}},
    };
    EXPECT_EQ(names, expected_names);
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

// Esc in the main menu ends at once with exit code 0, writing no farewell.
TEST_F(CashbookTest, JourneyEscapeLeavesTheScreen) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/cashbook"));
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("Escape");
    EXPECT_EQ(term.exit_code(), 0);
    EXPECT_EQ(term.screen().find("bye"), std::string::npos) << term.screen();
}

// A table's lock, held as a first copy of the program holds it.
std::unique_ptr<tables::File> hold_lock(const std::string& path) {
    int error = 0;
    auto file = tables::posix_file_system().open(path, tables::OpenMode::kReadWrite, &error);
    if (file && file->lock(false) != 0) file.reset();
    return file;
}

const char kWaitingForNames[] =
    "Waiting for HOME3.DBF: another program is using it ... Esc gives up";

// A second copy finds the names locked: opened without the lock at first, it waits for it when
// start-up names the table again, says so, and shows the menu once the lock is free.
TEST_F(CashbookTest, JourneyASecondCopyWaitsForTheNamesLockThenRuns) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    auto held = hold_lock(dir_ + "/HOME3.DBF");
    ASSERT_TRUE(held != nullptr);
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/cashbook"));
    ASSERT_TRUE(term.wait_for(kWaitingForNames)) << term.screen();
    EXPECT_EQ(term.screen().find(kMainMenu), std::string::npos) << "the menu came while waiting";
    held->unlock();
    held.reset();
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("Q Enter");
    EXPECT_EQ(term.exit_code(), 0);
}

// Esc while waiting gives up: exit code 2 (the books are in use) and one line saying so, under the
// program's own name.
TEST_F(CashbookTest, JourneyEscWhileWaitingForTheNamesGivesUp) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    auto held = hold_lock(dir_ + "/HOME3.DBF");
    ASSERT_TRUE(held != nullptr);
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/cashbook"));
    ASSERT_TRUE(term.wait_for(kWaitingForNames)) << term.screen();
    term.keys("Escape");
    EXPECT_EQ(term.exit_code(), 2);
    EXPECT_TRUE(term.wait_for(
        "cashbook: gave up waiting for HOME3.DBF (in use elsewhere); nothing changed"))
        << term.screen();
    held->unlock();
}

}  // namespace
}  // namespace cashbook_test
