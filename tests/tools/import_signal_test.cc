// `homebooks import` stopped from outside: SIGINT, SIGTERM or SIGHUP while it reads the statement
// or while it appends its batch ends it with nothing added, one line and the exit status 128 +
// the signal; SIGKILL in the middle of the batch leaves its journal, and the next opening of the
// books, by any homebooks command or by a program's table layer, takes the batch back with one
// line saying so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tables/error_hook.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

struct Child {
    pid_t pid = -1;
    std::string err_path;
};

// Starts `homebooks import accounts --book 1 statement.csv --rules bank.rules` with its standard
// error in a file and its standard output thrown away.
Child start_import() {
    Child c;
    c.err_path = "import.err";
    c.pid = ::fork();
    if (c.pid == 0) {
        int null_fd = ::open("/dev/null", O_RDWR);
        int err_fd = ::open(c.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(null_fd, 0);
        ::dup2(null_fd, 1);
        ::dup2(err_fd, 2);
        const std::string path = std::string(HOMEBOOKS_BIN_DIR) + "/homebooks";
        ::execl(path.c_str(), path.c_str(), "import", "accounts", "--book", "1", "statement.csv",
                "--rules", "bank.rules", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return c;
}

// Waits for a file to appear (the batch journal: the batch has begun); false after five seconds.
bool wait_for(const char* name) {
    for (int i = 0; i < 5000; ++i) {
        if (::access(name, F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

int32_t table_reccount_of(const char* table) {
    table_use(table);
    return table_reccount();
}

int wait_status(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

void write_big_statement(int lines) {
    FILE* f = std::fopen("statement.csv", "w");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < lines; ++i) {
        std::fprintf(f, "%02d/%02d/2024,Line %d,-%d.%02d\n", i % 28 + 1, i % 12 + 1, i, i % 500,
                     i % 100);
    }
    std::fclose(f);
}

class ImportSignalTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
        write_file("bank.rules", "date=1 format=DD/MM/YYYY description=2 amount=3\nsuspense 999\n");
        books_ = snapshot_directory();
        entries_ = entries_on_disk().size();
    }
    // The books exactly as init left them, no journal beside them, and check content with them.
    void expect_books_as_before() {
        std::map<std::string, std::string> now = snapshot_directory();
        for (const char* name : {"HOMEACC2.DBF", "HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}) {
            EXPECT_EQ(now[name].size(), books_[name].size()) << name;
        }
        EXPECT_EQ(entries_on_disk().size(), entries_);
        EXPECT_EQ(now.count("HOMEACC2.AP$"), 0u);
        RunResult check = run_homebooks({"check"});
        EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
        EXPECT_EQ(check.err, "");
    }
    std::map<std::string, std::string> books_;
    size_t entries_ = 0;
};

TEST_F(ImportSignalTest, AStopSignalDuringTheBatchAddsNothingSaysSoAndExitsWithItsStatus) {
    write_big_statement(200000);
    const struct {
        int signal;
        const char* name;
    } signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        Child c = start_import();
        ASSERT_TRUE(wait_for("HOMEACC2.AP$"));
        ASSERT_EQ(::kill(c.pid, s.signal), 0);
        int status = wait_status(c.pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + s.signal);
        EXPECT_EQ(read_file(c.err_path),
                  std::string("homebooks: stopped by ") + s.name + ": nothing imported\n");
        std::remove(c.err_path.c_str());
        expect_books_as_before();
    }
}

TEST_F(ImportSignalTest, AStopSignalWhileTheStatementIsReadAddsNothingSaysSoAndExitsWithItsStatus) {
    ASSERT_EQ(::mkfifo("statement.csv", 0644), 0);
    Child c = start_import();
    // The import waits for the statement to be written: long enough to be well into its reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(c.pid, SIGTERM), 0);
    int status = wait_status(c.pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(read_file(c.err_path), "homebooks: stopped by SIGTERM: nothing imported\n");
    std::remove("statement.csv");
    std::remove(c.err_path.c_str());
    expect_books_as_before();
}

std::vector<std::vector<std::string>> reported;
int record_report(int, const std::vector<std::string>& lines) {
    reported.push_back(lines);
    return 0;
}

TEST_F(ImportSignalTest, AKilledBatchIsTakenBackByTheNextOpeningWithOneLine) {
    for (bool by_the_tool : {true, false}) {
        SCOPED_TRACE(by_the_tool ? "opened by homebooks check" : "opened by the table layer");
        put_back(books_);
        write_big_statement(200000);
        Child c = start_import();
        ASSERT_TRUE(wait_for("HOMEACC2.AP$"));
        ASSERT_EQ(::kill(c.pid, SIGKILL), 0);
        int status = wait_status(c.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        const std::string taken_back =
            "an import cut short was taken back: nothing of it was added";
        if (by_the_tool) {
            RunResult check = run_homebooks({"check"});
            EXPECT_EQ(check.err, "homebooks: HOMEACC2.DBF: " + taken_back + "\n");
            EXPECT_EQ(check.exit_code, 0) << check.out;
        } else {
            reported.clear();
            tables::set_error_reporter(record_report);
            open_the_accounts_set();
            EXPECT_EQ(size_t(table_reccount_of("HOMEACC2")), entries_);
            table_close_all();
            tables_reset_for_tests();
            tables::set_error_reporter(nullptr);
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0], (std::vector<std::string>{"HOMEACC2.DBF", taken_back}));
        }
        expect_books_as_before();
    }
}

// A stop signal while init writes its drafts: what it made goes, one line, exit 128 + signal.
TEST(InitSignalTest, AStopSignalRemovesWhatInitMadeAndSaysSo) {
    test_support::WorkFolder work;
    ASSERT_TRUE(work.enter((std::filesystem::temp_directory_path() / "init_signal_").string()));
    write_file("NOTES.TXT", "the user's own notes\n");
    pid_t pid = ::fork();
    if (pid == 0) {
        int null_fd = ::open("/dev/null", O_RDWR);
        int err_fd = ::open("init.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(null_fd, 1);
        ::dup2(err_fd, 2);
        const std::string path = std::string(HOMEBOOKS_BIN_DIR) + "/homebooks";
        ::execl(path.c_str(), path.c_str(), "init", "cashbook", "--entries", "5000000",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Well into the writing of the entries' draft.
    ASSERT_TRUE(wait_for("HOMECB.DB_"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    int status = wait_status(pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    EXPECT_EQ(read_file("init.err"), "homebooks: stopped by SIGINT: no file was created\n");
    std::remove("init.err");
    auto left = snapshot_directory();
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(left["NOTES.TXT"], "the user's own notes\n");
    ASSERT_TRUE(work.go_back());
    work.remove();
}

}  // namespace
}  // namespace tool_tests
