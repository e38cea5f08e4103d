// The terminal console when its terminal goes away or a signal tells the program to stop: the
// program ends from its wait for a key with exit code 1 and one line on standard error, returns no
// key (none is made up), discards the edit pending in the current record, closes its tables
// cleanly and gives the terminal back.
//
// Each case runs a child process on a pseudo-terminal. The child opens an entries table with an
// index, appends one entry (which marks the index "not closed cleanly" until it is flushed),
// changes the current record without writing it (an edit nobody confirmed), and reads keys,
// reporting each one on a pipe. The test then closes the terminal's master side or sends a
// signal, and reads the files the child leaves.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/entries_table.h"
#include "support/files.h"
#include "support/pseudo_terminal.h"
#include "tables/dbf.h"
#include "tables/ndx.h"
#include "tables/tables.h"
#include "toolkit/console.h"
#include "toolkit/terminal_console.h"

namespace toolkit {
namespace {

using test_support::Pty;

// What the child reports on its pipe besides the keys it reads (no key code is negative).
constexpr int kChildBusy = -1;     // it has the console and waits for the go-ahead to go on
constexpr int kChildWaiting = -2;  // it is about to wait for its first key
// Exit code of a child whose preparation failed.
constexpr int kChildFailed = 3;
// Keys gathered at most from a child that goes on reading (made-up keys would never end).
constexpr size_t kMostKeysGathered = 10;

constexpr char kConfirmedDetails[] = "Confirmed";
constexpr char kUnconfirmedDetails[] = "Unconfirmed";
constexpr char kTable[] = "HOMEACC2";
constexpr char kIndex[] = "HACC3";

// How the program is stopped.
enum class Stop { kCloseTerminal, kSignal };

struct StopCase {
    const char* name;
    Stop how;
    int signal_number;  // for kSignal
    // The child is busy (not waiting for a key) when the signal comes: it appends a second entry
    // after the signal, and keys are typed ahead before it waits.
    bool busy;
    std::string line;  // what the child writes to standard error
    // An exit handler of the child never returns (as a terminal or spooler that blocks would):
    // the process must end all the same, a few seconds after its tables were closed.
    bool stuck_at_exit = false;
};

std::vector<StopCase> stop_cases() {
    auto stopped = [](int number, const char* name) {
        return "homebooks: stopped by signal " + std::to_string(number) + " (" + name + ")\n";
    };
    return {
        {"terminal closed", Stop::kCloseTerminal, 0, false,
         "homebooks: the terminal went away (its input ended)\n"},
        {"SIGHUP", Stop::kSignal, SIGHUP, false,
         "homebooks: the terminal went away (hang-up signal SIGHUP)\n"},
        {"SIGTERM", Stop::kSignal, SIGTERM, false, stopped(SIGTERM, "SIGTERM")},
        {"SIGINT", Stop::kSignal, SIGINT, false, stopped(SIGINT, "SIGINT")},
        {"SIGTERM while busy", Stop::kSignal, SIGTERM, true, stopped(SIGTERM, "SIGTERM")},
        {"terminal closed, an exit handler stuck", Stop::kCloseTerminal, 0, false,
         "homebooks: the terminal went away (its input ended)\n"
         "homebooks: the ending took too long; ended at once\n",
         true},
    };
}

void report(int fd, int value) {
    ssize_t written = write(fd, &value, sizeof value);
    (void)written;
}

// The child: prepares the table and the console, then reads keys until the process ends. Never
// returns.
void never_return() {
    for (;;) pause();
}

[[noreturn]] void run_child(Pty& pty, const std::string& dir, int status_fd, int error_fd,
                            int go_fd, bool stuck_at_exit) {
    close(pty.master());  // the terminal must go away when the test closes its side
    // As a program started from a shell: the stop signals at their default actions.
    for (int number : {SIGHUP, SIGTERM, SIGINT}) signal(number, SIG_DFL);
    dup2(error_fd, STDERR_FILENO);
    if (chdir(dir.c_str()) != 0) _exit(kChildFailed);
    table_init();
    if (table_use(kTable) < 0 || index_use(kIndex) < 0) _exit(kChildFailed);
    test_support::look_up_entry_fields();
    if (test_support::append_entry("R01", 10, 100, "20240101", kConfirmedDetails, 5) < 0)
        _exit(kChildFailed);

    TerminalConsole::Options options;
    options.in_fd = pty.slave();
    options.out_fd = pty.slave();
    options.term = "xterm-256color";
    TerminalConsole* console = new TerminalConsole(options);  // lives to the end of the process
    set_console(console);
    if (stuck_at_exit) std::atexit(never_return);

    if (go_fd >= 0) {
        // Busy: the signal comes now; the work after it must still be done.
        report(status_fd, kChildBusy);
        char go = 0;
        if (read(go_fd, &go, 1) != 1) _exit(kChildFailed);
        if (test_support::append_entry("R02", 11, 101, "20240102", kConfirmedDetails, 6) < 0)
            _exit(kChildFailed);
    }
    // An edit of the current record in progress: never to be written.
    field_assign_str(test_support::entry_fields().details, kUnconfirmedDetails);
    report(status_fd, kChildWaiting);
    for (;;) report(status_fd, console->read_key());
}

// Waits up to five seconds for the next value on the child's status pipe, reading what the
// child draws meanwhile (so that it never blocks on a full terminal). False at the end of the
// pipe or when the time is up.
bool next_status(Pty& pty, int status_fd, int* value) {
    for (int waited_ms = 0; waited_ms < 5000; waited_ms += 20) {
        pty.drain();
        struct pollfd fd = {status_fd, POLLIN, 0};
        if (poll(&fd, 1, 20) <= 0) continue;
        return read(status_fd, value, sizeof *value) == sizeof *value;
    }
    return false;
}

std::string read_all(int fd) {
    std::string out;
    char chunk[512];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
        out.append(chunk, static_cast<size_t>(got));
    return out;
}

// Waits up to fifteen seconds for the child to end (a stuck ending is cut short after five); its
// wait status, or -1 (then it is killed).
int wait_for_end(Pty& pty, pid_t child) {
    for (int waited_ms = 0; waited_ms < 15000; waited_ms += 20) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return status;
        pty.drain();
        usleep(20000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

// What a stopped child left behind.
struct ChildEnd {
    int status = -1;           // wait status
    std::string error_output;  // its standard error
    std::vector<int> keys;     // the keys read_key returned
    bool reached_wait = false;
    termios modes_after{};  // the terminal's modes once it ended (signal cases)
};

class TerminalHangupTest : public ::testing::Test {
  protected:
    // An empty entries table and its index, made afresh for each case.
    void make_files() {
        ASSERT_FALSE(dir_.path().empty());
        std::remove(path(kTable).append(".DBF").c_str());
        std::remove(path(kIndex).append(".NDX").c_str());
        ASSERT_EQ(
            test_support::create_table_file(path(kTable) + ".DBF", test_support::entries_fields()),
            0);
        ASSERT_EQ(test_support::create_index_file(path(kIndex) + ".NDX", "ACC_NO", true, 8), 0);
    }

    std::string path(const char* name) const { return dir_.path() + "/" + name; }

    ChildEnd run(Pty& pty, const StopCase& c) {
        ChildEnd end;
        int status_pipe[2], error_pipe[2], go_pipe[2];
        if (pipe(status_pipe) != 0 || pipe(error_pipe) != 0 || pipe(go_pipe) != 0) return end;
        pid_t child = fork();
        if (child < 0) return end;
        if (child == 0) {
            close(status_pipe[0]);
            close(error_pipe[0]);
            close(go_pipe[1]);
            run_child(pty, dir_.path(), status_pipe[1], error_pipe[1], c.busy ? go_pipe[0] : -1,
                      c.stuck_at_exit);
        }
        close(status_pipe[1]);
        close(error_pipe[1]);
        close(go_pipe[0]);
        int value = 0;
        if (c.busy && next_status(pty, status_pipe[0], &value) && value == kChildBusy) {
            // Keys typed ahead, then the signal, both while the child is not waiting for a key.
            pty.type("y\r");
            kill(child, c.signal_number);
            usleep(50000);  // the signal is taken before the child goes on
            char go = 1;
            ssize_t written = write(go_pipe[1], &go, 1);
            (void)written;
        }
        end.reached_wait = next_status(pty, status_pipe[0], &value) && value == kChildWaiting;
        if (end.reached_wait && !c.busy) {
            usleep(50000);  // well inside the wait for a key
            if (c.how == Stop::kCloseTerminal) {
                pty.close_master();
            } else {
                kill(child, c.signal_number);
            }
        }
        while (end.keys.size() < kMostKeysGathered && next_status(pty, status_pipe[0], &value))
            end.keys.push_back(value);
        end.status = wait_for_end(pty, child);
        end.error_output = read_all(error_pipe[0]);
        close(status_pipe[0]);
        close(error_pipe[0]);
        close(go_pipe[1]);
        tcgetattr(pty.slave(), &end.modes_after);
        return end;
    }

    // Checks what the child left on disk: the entries it appended, none of them changed by the
    // pending edit, and an index closed cleanly.
    void expect_tables_closed(uint32_t entries) {
        int error = 0;
        auto dbf =
            tables::DbfFile::open(path(kTable) + ".DBF", tables::OpenMode::kReadOnly, &error);
        ASSERT_TRUE(dbf) << error;
        EXPECT_EQ(dbf->record_count(), entries);
        int details = dbf->field_index("DETAILS");
        ASSERT_GE(details, 0);
        const tables::FieldDef& field = dbf->fields()[size_t(details)];
        std::vector<char> record(size_t(dbf->record_length()));
        for (uint32_t recno = 1; recno <= dbf->record_count(); ++recno) {
            ASSERT_EQ(dbf->read(recno, record.data()), 0);
            std::string text(record.data() + field.offset, size_t(field.length));
            EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), kConfirmedDetails) << recno;
        }
        auto ndx =
            tables::NdxIndex::open(path(kIndex) + ".NDX", tables::OpenMode::kReadOnly, &error);
        ASSERT_TRUE(ndx) << error;
        EXPECT_FALSE(ndx->not_closed_cleanly());
    }

    test_support::TempDir dir_{"/tmp/hb-hangup-"};
};

TEST_F(TerminalHangupTest, EndsFromTheKeyWaitWithoutAKeyClosingTheTables) {
    for (const StopCase& c : stop_cases()) {
        SCOPED_TRACE(c.name);
        make_files();
        Pty pty(kScreenRows, kScreenCols);
        ASSERT_TRUE(pty.ok());
        termios fresh;
        ASSERT_EQ(tcgetattr(pty.slave(), &fresh), 0);
        ChildEnd end = run(pty, c);
        ASSERT_TRUE(end.reached_wait);
        EXPECT_EQ(end.keys, std::vector<int>{});  // no key returned, none made up
        ASSERT_TRUE(WIFEXITED(end.status)) << "wait status " << end.status;
        EXPECT_EQ(WEXITSTATUS(end.status), 1);
        EXPECT_EQ(end.error_output, c.line);
        expect_tables_closed(c.busy ? 2 : 1);
        if (c.how == Stop::kSignal) {
            // The terminal is still there: its modes are back to what they were.
            EXPECT_EQ(end.modes_after.c_lflag, fresh.c_lflag);
            EXPECT_EQ(end.modes_after.c_iflag, fresh.c_iflag);
            EXPECT_EQ(end.modes_after.c_oflag, fresh.c_oflag);
        }
    }
}

}  // namespace
}  // namespace toolkit
