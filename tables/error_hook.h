// The seam between the table layer and whoever shows its failures.
//
// The table layer sits below the screen toolkit, so it does not call the error display directly:
// the toolkit (or a test) installs a reporter here, and table_init runs the installed start hook
// (which starts the toolkit's window table and base window). With no reporter installed, errors
// are written as one line to standard error.
#pragma once

#include <string>
#include <vector>

namespace tables {

// Shows error `number` with its extra lines; returns the key pressed. Fatal numbers (900, 920,
// 950) do not return when the real display is installed.
using ErrorReporter = int (*)(int number, const std::vector<std::string>& lines);
using StartHook = void (*)();
// Told when table_use starts waiting for a table whose lock another process holds (waiting true)
// and when it has the lock after waiting (waiting false), so that a waiting program does not look
// hung. The default writes one line to standard error when the wait starts.
using WaitNotice = void (*)(const std::string& file_name, bool waiting);
// Run just before the process ends from inside the table layer's SIGBUS handler (a mapped file
// was cut short by another program: prepare_process_for_files in file.h), to give the terminal
// back. The fault happened at an access of the table layer, so no screen-library or allocator
// call was under way; the hook returns, and the handler writes its line and ends the process.
using FatalSignalHook = void (*)();

// Called between two tries while table_use waits for a table whose lock another process holds;
// waits one retry interval. The default sleeps (FileSystem::sleep_retry). The toolkit's reads the
// keyboard meanwhile, so that the user can give up waiting and a stop signal is acted on.
using WaitPause = void (*)(const std::string& file_name);

void set_error_reporter(ErrorReporter reporter);  // null restores the standard-error default
void set_start_hook(StartHook hook);
void set_wait_notice(WaitNotice notice);           // null restores the standard-error default
void set_wait_pause(WaitPause pause);              // null restores the sleeping default
void set_fatal_signal_hook(FatalSignalHook hook);  // null: nothing runs

// Called by the table layer for every failure.
int report_error(int number, const std::vector<std::string>& lines);
void run_start_hook();
void notify_wait(const std::string& file_name, bool waiting);
void pause_while_waiting(const std::string& file_name);
void run_fatal_signal_hook();

// The text of an error number from the error table, or null when the number is not in it.
const char* error_text(int number);

}  // namespace tables
