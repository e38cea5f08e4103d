// The built accounts program in a real terminal (tmux) when the terminal goes away or the program
// is told to stop while a posting form waits for a key: half-typed in the form, at its totals, at
// "Do you want to post entries", at "Do you want to post more entries". The tmux window is killed
// (the terminal goes away under the program) or the program gets SIGTERM. Nothing unconfirmed may
// be posted: the entries table holds what was posted with a yes and nothing more, the program's
// process is gone, it said why on standard error, and `homebooks check` finds every file closed
// cleanly. Skipped where tmux is not installed.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "support/program_terminal.h"

namespace accounts_test {
namespace {

const char kMainMenu[] = "9 Pack data awaiting deletion";
const char kPostQuestion[] = "Do you want to post entries";
const char kMoreQuestion[] = "Do you want to post more entries";
const char kTotalsNotice[] = "Modify entries & press ESC to finish";
const char kHalfTyped[] = "Half";  // details typed into the form, the form not ended

enum class Form { kPostCash, kMultipleEntry };
// Where the program waits for a key when it is stopped.
enum class Wait { kHalfTyped, kTotalsShown, kPostQuestion, kMoreQuestion };
enum class Stop { kKillWindow, kTerminate };

struct HangupCase {
    const char* name;
    Form form;
    Wait wait;
    char answer;  // the answer to the post question on the way to kMoreQuestion
    Stop stop;
    size_t new_entries;  // what the answers posted
};

void PrintTo(const HangupCase& c, std::ostream* os) {
    *os << c.name;
}

// A yes at the post question posts two entries from the cash form and one from the multiple
// entry form (its second line has details but no amount).
const HangupCase kCases[] = {
    {"PostCashHalfTyped", Form::kPostCash, Wait::kHalfTyped, 0, Stop::kKillWindow, 0},
    {"PostCashAtPostQuestion", Form::kPostCash, Wait::kPostQuestion, 0, Stop::kKillWindow, 0},
    {"PostCashAtMoreAfterYes", Form::kPostCash, Wait::kMoreQuestion, 'y', Stop::kKillWindow, 2},
    {"PostCashAtMoreAfterNo", Form::kPostCash, Wait::kMoreQuestion, 'n', Stop::kKillWindow, 0},
    {"MultipleHalfTyped", Form::kMultipleEntry, Wait::kHalfTyped, 0, Stop::kKillWindow, 0},
    {"MultipleAtTotals", Form::kMultipleEntry, Wait::kTotalsShown, 0, Stop::kKillWindow, 0},
    {"MultipleAtPostQuestion", Form::kMultipleEntry, Wait::kPostQuestion, 0, Stop::kKillWindow, 0},
    {"MultipleAtMoreAfterYes", Form::kMultipleEntry, Wait::kMoreQuestion, 'y', Stop::kKillWindow,
     1},
    {"MultipleAtMoreAfterNo", Form::kMultipleEntry, Wait::kMoreQuestion, 'n', Stop::kKillWindow, 0},
    {"PostCashHalfTypedTerminated", Form::kPostCash, Wait::kHalfTyped, 0, Stop::kTerminate, 0},
    {"MultipleHalfTypedTerminated", Form::kMultipleEntry, Wait::kHalfTyped, 0, Stop::kTerminate, 0},
};

// The program in tmux with its process id and standard error known: a shell writes its own id
// to the file pid and hands it to the program with exec, standard error going to stderr.txt.
class Terminal : public test_support::ProgramTerminal {
  public:
    explicit Terminal(const std::string& dir) : ProgramTerminal(dir), folder_(dir) {}

    bool start_watched(const std::string& program) {
        return TmuxSession::start("cd " + test_support::shell_quoted(folder_) +
                                  " && sh -c 'echo $$ > pid; exec \"$0\" 2> stderr.txt' " +
                                  test_support::shell_quoted(program) +
                                  "; echo $? > exit_code; sleep 60");
    }
    // The program's process id, 0 when the shell did not write it.
    pid_t pid() const {
        pid_t id = 0;
        test_support::wait_until([&] {
            std::ifstream in(folder_ + "/pid");
            return bool(in >> id);
        });
        return id;
    }
    std::string standard_error() const {
        std::vector<std::string> lines = test_support::file_lines(folder_ + "/stderr.txt");
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

  private:
    std::string folder_;
};

// True when the process has ended (gone, or a zombie nobody has reaped yet).
bool process_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    size_t name_end = text.rfind(')');
    return name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] == 'Z';
}

// What a process that has not ended is doing, for the failure message: its state, the kernel
// function it waits in and, where readable, its kernel stack.
std::string process_activity(pid_t pid) {
    std::string text;
    const std::string base = "/proc/" + std::to_string(pid);
    for (const char* name : {"stat", "wchan", "syscall", "stack"}) {
        std::ifstream in(base + "/" + name);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text += std::string(name) + ": " + content + "\n";
    }
    return text;
}

// Takes the program from the main menu to the case's wait; false when a screen did not come.
bool drive_to_wait(Terminal& term, const HangupCase& c) {
    if (c.form == Form::kPostCash) {
        term.keys("3 Enter");
        if (!term.wait_for("CR Received re Account")) return false;
        term.text("H1");
        term.keys("Enter");
        term.text("1");
        term.keys("Enter");
        term.text(std::string("150010224") + kHalfTyped);  // account and date fill their fields
        if (!term.wait_for(kHalfTyped) || c.wait == Wait::kHalfTyped) return true;
        term.keys("Enter");
        term.text("12");
        term.keys("Enter Enter");
    } else {
        term.keys("4 Enter");
        if (!term.wait_for("Press ESC to finish & Addup Columns")) return false;
        term.text("M1");
        term.keys("Enter");
        term.text("1");
        term.keys("Enter");
        term.text("030224Rent");
        term.keys("Enter Enter");
        term.text("300");
        term.keys("Enter");
        term.text(std::string("400") + kHalfTyped);  // the second line's details, no amount
        if (!term.wait_for(kHalfTyped) || c.wait == Wait::kHalfTyped) return true;
        term.keys("Escape");
        if (!term.wait_for(kTotalsNotice) || c.wait == Wait::kTotalsShown) return true;
        term.keys("Space");
        if (!term.wait_gone(kTotalsNotice)) return false;
        term.keys("Escape");
    }
    if (!term.wait_for(kPostQuestion) || c.wait == Wait::kPostQuestion) return true;
    term.keys(std::string(1, c.answer));
    return term.wait_for(kMoreQuestion);
}

class HangupJourneyTest : public AccountsTest, public ::testing::WithParamInterface<HangupCase> {};

TEST_P(HangupJourneyTest, NothingUnconfirmedIsPostedAndTheFilesAreClosed) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const HangupCase& c = GetParam();
    size_t entries_before = rows("HOMEACC2").size();
    Terminal term(dir_);
    ASSERT_TRUE(term.start_watched(HOMEBOOKS_BIN_DIR "/accounts"));
    pid_t pid = term.pid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    ASSERT_TRUE(drive_to_wait(term, c)) << term.screen();

    if (c.stop == Stop::kKillWindow) {
        term.tmux("kill-window");
    } else {
        ASSERT_EQ(kill(pid, SIGTERM), 0);
    }
    // Ending takes milliseconds; the allowance is for a loaded machine and the sanitizers' own
    // work at exit.
    EXPECT_TRUE(test_support::wait_until([&] { return process_ended(pid); },
                                         std::chrono::milliseconds(20000)))
        << process_activity(pid) << "standard error: " << term.standard_error();
    if (c.stop == Stop::kKillWindow) {
        EXPECT_EQ(term.standard_error().rfind("accounts: the terminal went away", 0), 0u)
            << term.standard_error();
    } else {
        EXPECT_EQ(term.exit_code(), 1);
        EXPECT_EQ(term.standard_error(),
                  "accounts: stopped by signal " + std::to_string(SIGTERM) + " (SIGTERM)\n");
    }

    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), entries_before + c.new_entries);
    const char* reference = c.form == Form::kPostCash ? "H1" : "M1";
    for (size_t i = entries_before; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].at("REF"), reference) << i;
    }
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

INSTANTIATE_TEST_SUITE_P(Waits, HangupJourneyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace accounts_test
