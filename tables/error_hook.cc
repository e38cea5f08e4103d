#include "tables/error_hook.h"

#include <cstdio>

namespace tables {

namespace {

struct ErrorText {
    int number;
    const char* text;
};

// The error table: looked up by number, the first row with the number wins.
constexpr ErrorText kErrorTexts[] = {
    {100, "Creating File"},
    {120, "Opening File"},
    {140, "Reading from File"},
    {150, "Seeking to File Position"},
    {160, "Writing to File"},
    {180, "Closing File"},
    {190, "Removing File"},
    {200, "File is not a Database:"},
    {240, "No Open Database"},
    {260, "Record Length is Too Large"},
    {270, "Unrecognized Field"},
    {300, "Building Index File"},
    {310, "Closing Index File"},
    {320, "File is not an Index File"},
    {330, "Index File is out of Date"},
    {335, "Index File Record does not Exist"},
    {340, "Key is not Unique"},
    {350, "Key Evaluates to Logical Result"},
    {360, "Key Length or Type has Changed"},
    {370, "Key Length over 100 Characters"},
    {380, "Seek on Database with no Index File"},
    {400, "Locking a File"},
    {450, "Unlocking a File"},
    {500, "Database not Located while Evaluating Expression"},
    {510, "Executing Null Expression"},
    {515, "Illegal Date"},
    {520, "Expecting \",\" or \")\" while Evaluating Expression"},
    {530, "Expression is not Complete"},
    {540, "Overflow while Evaluating Expression"},
    {550, "Parameter or Operator has the Wrong Type"},
    {560, "Right Bracket Missing in Expression"},
    {570, "Unrecognized Function in Expression"},
    {575, "Unrecognized Operator in Expression"},
    {580, "Unrecognized Value in Expression"},
    {590, "Unterminated String in Expression"},
    {595, "Wrong Number of Parameters in Expression"},
    {600, "Editing Memo File with Editor"},
    {620, "Memo File Name Inconsistency"},
    {640, "Memo File Entry is over 32767 Bytes"},
    {700, "Illegal Window Reference Number"},
    {800, "Illegal Related Database"},
    {820, "No Controlling Database"},
    {840, "Relating Databases"},
    {900, "Out of Memory"},
    {920, "Memory Allocation Error"},
    {950, "Overwritten Memory"},
    {1000, "Not Enough Memory to Sort"},
    {1010, "Too Many Records in Sort"},
};

// Without a display: one line on standard error, so that tools and tests still see the failure.
int report_to_stderr(int number, const std::vector<std::string>& lines) {
    const char* text = error_text(number);
    std::fprintf(stderr, "Error Number: %d%s%s", number, text ? " " : "", text ? text : "");
    for (const std::string& line : lines) std::fprintf(stderr, " %s", line.c_str());
    std::fputc('\n', stderr);
    return 0;
}

void wait_notice_to_stderr(const std::string& file_name, bool waiting) {
    if (waiting) std::fprintf(stderr, "waiting for %s ...\n", file_name.c_str());
}

struct HookState {
    ErrorReporter reporter = report_to_stderr;
    StartHook start = nullptr;
    WaitNotice wait = wait_notice_to_stderr;
};

HookState& hooks() {
    static HookState state;
    return state;
}

}  // namespace

void set_error_reporter(ErrorReporter reporter) {
    hooks().reporter = reporter ? reporter : report_to_stderr;
}

void set_start_hook(StartHook hook) {
    hooks().start = hook;
}

void set_wait_notice(WaitNotice notice) {
    hooks().wait = notice ? notice : wait_notice_to_stderr;
}

void notify_wait(const std::string& file_name, bool waiting) {
    hooks().wait(file_name, waiting);
}

int report_error(int number, const std::vector<std::string>& lines) {
    return hooks().reporter(number, lines);
}

void run_start_hook() {
    if (hooks().start) hooks().start();
}

const char* error_text(int number) {
    for (const ErrorText& row : kErrorTexts) {
        if (row.number == number) return row.text;
    }
    return nullptr;
}

}  // namespace tables
