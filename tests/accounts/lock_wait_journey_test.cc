// Two copies of the built accounts program on the same books: the second, in a real terminal
// (tmux), waits for a table whose lock is held (here by the test, as the first copy would hold
// it). While it waits it says so with no cursor on the screen; Esc gives up: the waiting line goes,
// the terminal is given back, one line of at most 80 columns says so, the exit code is 2 and no
// file changed. The keys typed blind while waiting never run once the lock is free. Skipped where
// tmux is not installed.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "support/program_terminal.h"
#include "tables/file.h"

namespace accounts_test {
namespace {

using Terminal = test_support::ProgramTerminal;

const char kMainMenu[] = "9 Pack data awaiting deletion";
const char kWaiting[] = "Waiting for HOME30.DBF: another program is using it ... Esc gives up";

// Every file of the folder and its bytes.
std::map<std::string, std::vector<uint8_t>> folder_bytes(const std::string& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || name == "exit_code") continue;
            files[name] = test_support::file_bytes(dir + "/" + name);
        }
        closedir(d);
    }
    return files;
}

// The options table's lock, held as a first copy of the program holds it.
std::unique_ptr<tables::File> hold_lock(const std::string& path) {
    int error = 0;
    auto file = tables::posix_file_system().open(path, tables::OpenMode::kReadWrite, &error);
    if (file && file->lock(false) != 0) file.reset();
    return file;
}

// True while the terminal shows its cursor.
bool cursor_shown(const Terminal& term) {
    return term.output("display -p '#{cursor_flag}'").rfind('1', 0) == 0;
}

// The screen's rows, blanks at their ends taken off.
std::vector<std::string> screen_rows(const Terminal& term) {
    std::vector<std::string> rows = test_support::text_lines(term.screen());
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return rows;
}

TEST_F(AccountsTest, JourneyEscWhileWaitingForTheBooksGivesUpAndChangesNothing) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    // The options table is the first opened; the entries table has the longest name.
    for (const std::string table : {"HOME30", "HOMEACC2"}) {
        SCOPED_TRACE(table);
        auto held = hold_lock(dir_ + "/" + table + ".DBF");
        ASSERT_TRUE(held != nullptr);
        auto before = folder_bytes(dir_);
        const std::string waiting =
            "Waiting for " + table + ".DBF: another program is using it ... Esc gives up";
        const std::string gave_up =
            "accounts: gave up waiting for " + table + ".DBF (in use elsewhere); nothing changed";
        {
            Terminal term(dir_);
            ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/accounts"));
            ASSERT_TRUE(term.wait_for(waiting)) << term.screen();
            EXPECT_FALSE(cursor_shown(term));
            term.keys("Escape");
            EXPECT_EQ(term.exit_code(), 2);
            ASSERT_TRUE(term.wait_for("gave up waiting")) << term.screen();
            // The message stands whole on one row, and the waiting line has gone.
            std::vector<std::string> rows = screen_rows(term);
            EXPECT_NE(std::find(rows.begin(), rows.end(), gave_up), rows.end()) << term.screen();
            EXPECT_LE(gave_up.size(), 80u);
            EXPECT_EQ(term.screen().find("Waiting for"), std::string::npos) << term.screen();
            EXPECT_TRUE(cursor_shown(term));  // given back to the shell
        }
        EXPECT_TRUE(folder_bytes(dir_) == before) << "a file changed";
        held->unlock();
        std::remove((dir_ + "/exit_code").c_str());
    }
}

TEST_F(AccountsTest, JourneyKeysTypedWhileWaitingForTheBooksDoNotRunOnceTheyAreFree) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    auto held = hold_lock(dir_ + "/HOME30.DBF");
    ASSERT_TRUE(held != nullptr);
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/accounts"));
    ASSERT_TRUE(term.wait_for(kWaiting)) << term.screen();
    // Blind, a whole cash posting: the form, its fields, yes to post, no to more.
    term.keys("3 Enter");
    term.text("R1");
    term.keys("Enter");
    term.text("1");
    term.keys("Enter");
    term.text("150010224Sale");
    term.keys("Enter");
    term.text("99");
    term.keys("Enter Enter y n");
    held->unlock();
    held.reset();
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    ASSERT_TRUE(term.wait_gone("Waiting for")) << term.screen();
    // Nothing of the blind keys ran: no form came up, Q Quit ends the program as it does from the
    // main menu, and no entry was posted.
    EXPECT_EQ(term.screen().find("CR Received re Account"), std::string::npos) << term.screen();
    term.keys("Q Enter");
    EXPECT_EQ(term.exit_code(), 0);
    EXPECT_TRUE(rows("HOMEACC2").empty());
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

}  // namespace
}  // namespace accounts_test
