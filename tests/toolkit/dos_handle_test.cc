// DOS handles: the console stream on the text buffer (handle 1) and the printer (handle 4).
#include "toolkit/dos_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/memory_console.h"

namespace toolkit {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sends standard output and standard error to a file until restore (or the end of its life), so
// that a test sees what would have reached the terminal.
class OutputsToFile {
  public:
    explicit OutputsToFile(const char* path) {
        std::fflush(stdout);
        std::fflush(stderr);
        saved_out_ = dup(1);
        saved_err_ = dup(2);
        sink_ = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (sink_ < 0) return;
        dup2(sink_, 1);
        dup2(sink_, 2);
    }
    ~OutputsToFile() { restore(); }
    OutputsToFile(const OutputsToFile&) = delete;
    OutputsToFile& operator=(const OutputsToFile&) = delete;

    bool redirected() const { return sink_ >= 0; }
    void restore() {
        if (sink_ >= 0) {
            dup2(saved_out_, 1);
            dup2(saved_err_, 2);
            close(sink_);
            sink_ = -1;
        }
        if (saved_out_ >= 0) close(saved_out_);
        if (saved_err_ >= 0) close(saved_err_);
        saved_out_ = saved_err_ = -1;
    }

  private:
    int saved_out_ = -1;
    int saved_err_ = -1;
    int sink_ = -1;
};

void write_text(int handle, const std::string& text) {
    ASSERT_EQ(dos_write(handle, text.data(), text.size()), static_cast<int>(text.size()));
}

class ConsoleStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = console_if_made();
        set_console(&screen_);
    }
    void TearDown() override { set_console(previous_); }

    std::string row(int r) const { return screen_.picture(r, 0, 1, kScreenCols); }

    MemoryConsole screen_;
    Console* previous_ = nullptr;
};

// The stream does not update the console per write (a report writes many small pieces): the
// next key wait shows them.
TEST_F(ConsoleStreamTest, TextGoesAtTheCursorWithAttribute7AndShowsAtTheNextKeyWait) {
    screen_.buffer().cursor_row = 3;
    screen_.buffer().cursor_col = 10;
    for (Cell& cell : screen_.buffer().cells[3]) cell.attr = 0x1E;
    int updates = screen_.updates();
    write_text(kHandleStdOut, "Total \x9C");
    EXPECT_EQ(row(3), "          Total £");
    EXPECT_EQ(screen_.attr_at(3, 10), 7);
    EXPECT_EQ(screen_.attr_at(3, 16), 7);
    EXPECT_EQ(screen_.attr_at(3, 17), 0x1E);  // untouched beyond the text
    EXPECT_EQ(screen_.cursor_row(), 3);
    EXPECT_EQ(screen_.cursor_col(), 17);
    EXPECT_EQ(screen_.updates(), updates);
    screen_.push_key('x');
    EXPECT_EQ(key_read(), 'x');
    EXPECT_GT(screen_.updates(), updates);
}

TEST_F(ConsoleStreamTest, CarriageReturnLineFeedBackspaceTabAndBell) {
    write_text(kHandleStdOut, "abc\rX\n");
    EXPECT_EQ(row(0), "Xbc");
    // LF moved down a row and kept the column.
    EXPECT_EQ(screen_.cursor_row(), 1);
    EXPECT_EQ(screen_.cursor_col(), 1);
    write_text(kHandleStdOut, "\r12\b3\t4\a");
    // The tab writes blanks up to column 8.
    EXPECT_EQ(row(1), "13      4");
    EXPECT_EQ(screen_.bells(), 1);
    // Backspace stops at column 0; a form feed is shown as its character.
    write_text(kHandleStdOut, "\r\b\b\f");
    EXPECT_EQ(screen_.char_at(1, 0), '\f');
}

TEST_F(ConsoleStreamTest, LineFeedOnTheLastRowScrollsTheWholeScreen) {
    for (int r = 0; r < kScreenRows; ++r) {
        screen_.buffer().cells[r][0] = Cell{static_cast<uint8_t>('A' + r), 0x70};
    }
    screen_.buffer().cursor_row = kScreenRows - 1;
    screen_.buffer().cursor_col = 5;
    write_text(kHandleStdOut, "end\r\nnext");
    EXPECT_EQ(row(0), "B");
    EXPECT_EQ(row(22), "X");
    EXPECT_EQ(row(23), "Y    end");
    EXPECT_EQ(row(24), "next");
    EXPECT_EQ(screen_.attr_at(24, 10), 7);  // the new row is blank with attribute 7
    EXPECT_EQ(screen_.attr_at(23, 0), 0x70);
    EXPECT_EQ(screen_.cursor_row(), 24);
    EXPECT_EQ(screen_.cursor_col(), 4);
}

TEST_F(ConsoleStreamTest, WrapsAtColumn80AndScrollsAtTheEnd) {
    screen_.buffer().cursor_row = kScreenRows - 1;
    screen_.buffer().cursor_col = 78;
    write_text(kHandleStdOut, "xyz");
    EXPECT_EQ(screen_.char_at(23, 78), 'x');
    EXPECT_EQ(screen_.char_at(23, 79), 'y');
    EXPECT_EQ(row(24), "z");
    EXPECT_EQ(screen_.cursor_col(), 1);
}

TEST_F(ConsoleStreamTest, HiddenCursorBelowTheScreenWritesOnTheLastRow) {
    screen_.buffer().cursor_row = 30;  // how the system hides the cursor
    screen_.buffer().cursor_col = 0;
    write_text(kHandleStdOut, "Press a key");
    EXPECT_EQ(row(24), "Press a key");
    EXPECT_EQ(screen_.cursor_row(), 24);
}

// Each printer test runs in a fresh directory of its own, with HOMEBOOKS_PRINTER and PATH as
// the test sets them.
class PrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(work_.enter("/tmp/hb-printer-"));
        dir_ = work_.path();
        if (const char* p = std::getenv("PATH")) old_path_ = p;
        if (const char* p = std::getenv("HOMEBOOKS_PRINTER")) old_printer_ = p, had_printer_ = true;
        dos_handles_reset();
    }
    void TearDown() override {
        dos_handles_reset();
        setenv("PATH", old_path_.c_str(), 1);
        if (had_printer_) {
            setenv("HOMEBOOKS_PRINTER", old_printer_.c_str(), 1);
        } else {
            unsetenv("HOMEBOOKS_PRINTER");
        }
        EXPECT_TRUE(work_.go_back());
        EXPECT_TRUE(work_.remove());
    }

    void print_job(const std::string& text) { print_job_result(text); }
    // Prints the text as one job; what the end of the job says.
    int print_job_result(const std::string& text) {
        write_text(kHandlePrinter, text);
        return printer_end_job();
    }

    test_support::WorkFolder work_;
    std::string dir_, old_path_, old_printer_;
    bool had_printer_ = false;
};

TEST_F(PrinterTest, PathAppendsEveryJobAsUtf8WithLineEndsAndFormFeeds) {
    std::string out = dir_ + "/printer.txt";
    setenv("HOMEBOOKS_PRINTER", out.c_str(), 1);
    {
        std::ofstream before(out);
        before << "earlier\n";
    }
    write_text(kHandlePrinter, "\xC9\xCD\xBB Total \x9C");
    write_text(kHandlePrinter, "5\r\n\f");
    printer_end_job();
    print_job("second\r\n");
    EXPECT_EQ(read_file(out), "earlier\n╔═╗ Total £5\r\n\fsecond\r\n");
}

TEST_F(PrinterTest, CommandGetsEachJobAsOneRun) {
    // The command runs once per job: each run appends the job and a separator line.
    setenv("HOMEBOOKS_PRINTER", "|(cat; echo '-- end of job') >> jobs.txt", 1);
    write_text(kHandlePrinter, "first ");
    write_text(kHandlePrinter, "report \x9C\r\n");
    printer_end_job();
    print_job("second report\r\n\f");
    EXPECT_EQ(read_file("jobs.txt"),
              "first report £\r\n-- end of job\nsecond report\r\n\f-- end of job\n");
}

TEST_F(PrinterTest, CommandOutputAndAFailingCommandStayOffTheScreen) {
    setenv("HOMEBOOKS_PRINTER", "|echo on stdout; echo on stderr >&2; cat > copy.txt", 1);
    OutputsToFile outputs("screen.txt");
    ASSERT_TRUE(outputs.redirected());
    print_job("report\r\n");
    setenv("HOMEBOOKS_PRINTER", "|no-such-printer-command-here", 1);
    int written = dos_write(kHandlePrinter, "lost\r\n", 6);
    printer_end_job();
    outputs.restore();
    EXPECT_EQ(read_file("copy.txt"), "report\r\n");
    EXPECT_EQ(read_file("screen.txt"), "");
    // The failure is not reported and does not end the process.
    EXPECT_TRUE(written == 6 || written == -1);
}

TEST_F(PrinterTest, UnsetGoesToTheSpoolerAndItsMessagesAreHidden) {
    unsetenv("HOMEBOOKS_PRINTER");
    // A stand-in spooler that keeps what it is given and talks on both outputs.
    std::string bin = dir_ + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    {
        std::ofstream lp(bin + "/lp");
        lp << "#!/bin/sh\necho \"request id is lp-1 ($*)\"\necho warning >&2\ncat >> " << dir_
           << "/spooled.txt\necho '<job>' >> " << dir_ << "/spooled.txt\n";
    }
    ASSERT_EQ(chmod((bin + "/lp").c_str(), 0755), 0);
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    OutputsToFile outputs("screen.txt");
    ASSERT_TRUE(outputs.redirected());
    print_job("page one\f");
    print_job("page two\f");
    outputs.restore();
    EXPECT_EQ(read_file(dir_ + "/spooled.txt"), "page one\f<job>\npage two\f<job>\n");
    EXPECT_EQ(read_file("screen.txt"), "");
}

// Which spooler takes the jobs: lp before lpr; lpr where it is the only one; neither when PATH
// holds only something else of the name (a folder), and then PRN.TXT.
TEST_F(PrinterTest, UnsetChoosesTheSpoolerOnPath) {
    unsetenv("HOMEBOOKS_PRINTER");
    struct Case {
        const char* name;
        std::vector<const char*> programs;  // stand-in spoolers put in the folder on PATH
        bool lp_is_a_folder;
        const char* taken;  // what the job came out as
    };
    const Case cases[] = {
        {"lp and lpr", {"lp", "lpr"}, false, "lp -s: report\r\n"},
        {"lpr only", {"lpr"}, false, "lpr: report\r\n"},
        {"a folder named lp", {}, true, "PRN.TXT: report\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bin = dir_ + "/bin-" + std::to_string(&c - cases);
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        for (const char* program : c.programs) {
            std::string path = bin + "/" + program;
            std::ofstream(path) << "#!/bin/sh\n{ printf '%s' \"" << program
                                << "${1:+ $1}: \"; /bin/cat; } >> " << dir_ << "/taken.txt\n";
            ASSERT_EQ(chmod(path.c_str(), 0755), 0);
        }
        if (c.lp_is_a_folder) {
            ASSERT_EQ(mkdir((bin + "/lp").c_str(), 0755), 0);
        }
        // Only the folder: a spooler installed on this machine must not be found.
        setenv("PATH", bin.c_str(), 1);
        dos_handles_reset();  // the spooler is looked up again
        std::remove("taken.txt");
        std::remove("PRN.TXT");
        EXPECT_EQ(print_job_result("report\r\n"), 0);
        std::string taken = read_file("taken.txt");
        if (taken.empty()) taken = "PRN.TXT: " + read_file("PRN.TXT");
        EXPECT_EQ(taken, c.taken);
    }
}

TEST_F(PrinterTest, UnsetWithoutSpoolerAppendsToPrnTxtInTheCurrentDirectory) {
    unsetenv("HOMEBOOKS_PRINTER");
    setenv("PATH", dir_.c_str(), 1);  // no lp there
    print_job("one\r\n");
    print_job("two\r\n\f");
    EXPECT_EQ(read_file(dir_ + "/PRN.TXT"), "one\r\ntwo\r\n\f");
}

// The end of a job says whether it reached the file or command; a failed job is said once, and
// the next job starts afresh.
TEST_F(PrinterTest, EndOfJobTellsWhetherTheJobWentThrough) {
    struct Case {
        const char* setting;
        int result;
    };
    const Case cases[] = {
        {"|cat > taken.txt", 0},
        {"|exit 3", -1},
        {"|no-such-printer-command-here", -1},
        {"/no-such-folder-here/printer.txt", -1},
        {"printer.txt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        setenv("HOMEBOOKS_PRINTER", c.setting, 1);
        dos_write(kHandlePrinter, "report\r\n", 8);
        dos_flush();
        dos_write(kHandlePrinter, "more\r\n", 6);
        EXPECT_EQ(printer_end_job(), c.result);
        EXPECT_EQ(printer_end_job(), 0);  // said once: nothing is left of the job
    }
    EXPECT_EQ(read_file("taken.txt"), "report\r\nmore\r\n");
    EXPECT_EQ(read_file("printer.txt"), "report\r\nmore\r\n");
}

TEST(StandardError, WritesUtf8) {
    testing::internal::CaptureStderr();
    write_text(kHandleStdErr, "No window \x9C\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No window £\r\n");
}

}  // namespace
}  // namespace toolkit
