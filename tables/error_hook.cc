/*
 * Routes failures, lock waits and start-up from the table layer to replaceable functions, and
 * finds the text of an error number in a constant table. The setters store a function pointer in
 * one process-wide state, and the report, notify, pause and run functions call whatever is stored
 * at that moment. Reporter, wait notice and pause are never null, because their setters swap null
 * for a default, so they are called unchecked. The start hook and the fatal signal hook may be
 * null and are tested before each call.
 */
#include "tables/error_hook.h"

#include <atomic>
#include <cstdio>

#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/process_state.h"
#include "tables/program_name.h"

namespace tables {

namespace {

struct ErrorText {
    int number;
    // Points at a string literal, so the pointer error_text hands out stays valid for the whole
    // run and is not freed.
    const char* text;
};

// The error table: looked up by number, the first row with the number wins.
constexpr ErrorText kErrorTexts[] = {
    {kErrorCreatingFile, "Creating File"},
    {kErrorOpeningFile, "Opening File"},
    {kErrorReadingFile, "Reading from File"},
    {kErrorSeekingFile, "Seeking to File Position"},
    {kErrorWritingFile, "Writing to File"},
    {kErrorClosingFile, "Closing File"},
    {kErrorRemovingFile, "Removing File"},
    {kErrorNotADatabase, "File is not a Database:"},
    {kErrorNoOpenDatabase, "No Open Database"},
    {kErrorRecordTooLarge, "Record Length is Too Large"},
    {kErrorUnrecognizedField, "Unrecognized Field"},
    {kErrorBuildingIndex, "Building Index File"},
    {kErrorClosingIndex, "Closing Index File"},
    {kErrorNotAnIndex, "File is not an Index File"},
    {kErrorIndexOutOfDate, "Index File is out of Date"},
    {kErrorIndexRecordMissing, "Index File Record does not Exist"},
    {kErrorKeyNotUnique, "Key is not Unique"},
    {kErrorKeyIsLogical, "Key Evaluates to Logical Result"},
    {kErrorKeyChanged, "Key Length or Type has Changed"},
    {kErrorKeyTooLong, "Key Length over 100 Characters"},
    {kErrorSeekWithoutIndex, "Seek on Database with no Index File"},
    {kErrorLockingFile, "Locking a File"},
    {kErrorUnlockingFile, "Unlocking a File"},
    {kErrorNoDatabaseForExpression, "Database not Located while Evaluating Expression"},
    {kErrorNullExpression, "Executing Null Expression"},
    {kErrorIllegalDate, "Illegal Date"},
    {kErrorExpectingCommaOrBracket, "Expecting \",\" or \")\" while Evaluating Expression"},
    {kErrorIncompleteExpression, "Expression is not Complete"},
    {kErrorExpressionOverflow, "Overflow while Evaluating Expression"},
    {kErrorWrongType, "Parameter or Operator has the Wrong Type"},
    {kErrorRightBracketMissing, "Right Bracket Missing in Expression"},
    {kErrorUnrecognizedFunction, "Unrecognized Function in Expression"},
    {kErrorUnrecognizedOperator, "Unrecognized Operator in Expression"},
    {kErrorUnrecognizedValue, "Unrecognized Value in Expression"},
    {kErrorUnterminatedString, "Unterminated String in Expression"},
    {kErrorWrongParameterCount, "Wrong Number of Parameters in Expression"},
    {kErrorMemoEditor, "Editing Memo File with Editor"},
    {kErrorMemoNameInconsistent, "Memo File Name Inconsistency"},
    {kErrorMemoEntryTooLarge, "Memo File Entry is over 32767 Bytes"},
    {kErrorIllegalWindow, "Illegal Window Reference Number"},
    {kErrorIllegalRelatedDatabase, "Illegal Related Database"},
    {kErrorNoControllingDatabase, "No Controlling Database"},
    {kErrorRelatingDatabases, "Relating Databases"},
    {kErrorOutOfMemory, "Out of Memory"},
    {kErrorMemoryAllocation, "Memory Allocation Error"},
    {kErrorOverwrittenMemory, "Overwritten Memory"},
    {kErrorSortMemory, "Not Enough Memory to Sort"},
    {kErrorSortTooManyRecords, "Too Many Records in Sort"},
};

// Without a display: one line on standard error, so that tools and tests still see the failure.
int report_to_stderr(int number, const std::vector<std::string>& lines) {
    // Null for a number without a row, such as kErrorNoErrorWindow (980); the line then carries
    // the number alone before the extra lines. With a row, 120 and the extra line "a.dbf" give
    // "Error Number: 120 Opening File a.dbf".
    const char* text = error_text(number);
    std::string line = "Error Number: " + std::to_string(number);
    if (text) line += std::string(" ") + text;
    for (const std::string& extra : lines) line += " " + extra;
    std::fflush(stderr);  // keep order with anything written through stdio
    write_error_line(line.c_str());
    // No key is read here, so callers get 0 as the key pressed.
    return 0;
}

// The file name is unused. The sleep goes through the installed file system, so a test's own file
// system decides how long a try takes.
void sleep_between_tries(const std::string&) {
    file_system().sleep_retry();
}

void wait_notice_to_stderr(const std::string& file_name, bool waiting) {
    // Only the start of a wait is written; the call with waiting false passes silently.
    if (waiting) write_error_line(("waiting for " + file_name + " ...").c_str());
}

// The initialisers match what the setters substitute for null, so reports and waits work before
// any setter has run.
struct HookState {
    ErrorReporter reporter = report_to_stderr;
    StartHook start = nullptr;
    WaitNotice wait = wait_notice_to_stderr;
    WaitPause pause = sleep_between_tries;
};

// Built on first use, so a call made during static initialisation of another source file still
// finds the defaults in place. The fields are plain pointers without a lock: install hooks while
// no other thread is using them.
HookState& hooks() {
    static HookState state;
    return state;
}

// Apart from the others: read inside a signal handler, so a lock-free atomic at namespace scope
// (constant-initialised, no guard to pass).
std::atomic<FatalSignalHook> fatal_signal_hook{nullptr};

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

void set_fatal_signal_hook(FatalSignalHook hook) {
    fatal_signal_hook.store(hook);
}

void run_fatal_signal_hook() {
    // Loaded once into a local, so the pointer tested is the one called even if the hook is
    // replaced in between.
    if (FatalSignalHook hook = fatal_signal_hook.load()) hook();
}

void set_wait_pause(WaitPause pause) {
    hooks().pause = pause ? pause : sleep_between_tries;
}

void pause_while_waiting(const std::string& file_name) {
    hooks().pause(file_name);
}

void notify_wait(const std::string& file_name, bool waiting) {
    hooks().wait(file_name, waiting);
}

int report_error(int number, const std::vector<std::string>& lines) {
    // The reporter's result goes back unchanged, so its meaning as a key depends on the reporter
    // installed.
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

namespace {

// Every hook back to its default: the standard-error reporter and wait notice, the sleeping
// pause, no start hook, no fatal signal hook.
void reset_hooks() {
    // Going through the setters keeps the choice of each default in one place.
    tables::set_error_reporter(nullptr);
    tables::set_start_hook(nullptr);
    tables::set_wait_notice(nullptr);
    tables::set_wait_pause(nullptr);
    tables::set_fatal_signal_hook(nullptr);
}

// The constant exists for its initialiser, which registers the reset during static initialisation.
const bool kHooksResetRegistered = tables::register_state_reset(&reset_hooks);

}  // namespace
