// Two copies of the built accounts program on the same books: the second, in a real terminal
// (tmux), waits for a table whose lock is held (here by the test, as the first copy would hold
// it). While it waits it says so; Esc gives up (exit code 0, one line, no file changed), and the
// keys typed blind while waiting never run once the lock is free. Skipped where tmux is not
// installed.
#include <dirent.h>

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

TEST_F(AccountsTest, JourneyEscWhileWaitingForTheBooksGivesUpAndChangesNothing) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    auto held = hold_lock(dir_ + "/HOME30.DBF");
    ASSERT_TRUE(held != nullptr);
    auto before = folder_bytes(dir_);
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/accounts"));
    ASSERT_TRUE(term.wait_for(kWaiting)) << term.screen();
    term.keys("Escape");
    EXPECT_EQ(term.exit_code(), 0);
    EXPECT_TRUE(term.wait_for("gave up waiting for HOME30.DBF")) << term.screen();
    EXPECT_TRUE(folder_bytes(dir_) == before) << "a file changed";
    held->unlock();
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
