// The error display: every failure the toolkit or the table layer detects is shown on the base
// window (the error number, its text from the table layer's error table and the caller's extra
// lines), then the display waits for a key. The three memory errors (tables::kErrorOutOfMemory,
// kErrorMemoryAllocation, kErrorOverwrittenMemory) end the process with exit code 1 after the
// key; the others restore the screen and return the key.
//
// Before any window exists there is nothing to show the report on: a line feed and
// "Error Number: 980, No Error Window" (kErrorNoErrorWindow) go to DOS handle 0 and the process
// ends with code 1.
#pragma once

#include <string>
#include <vector>

namespace toolkit {

// error_report(number, line, ..., nullptr). Returns the key pressed.
int error_report(int number, ...) __attribute__((sentinel));
int error_report(int number, const std::vector<std::string>& lines);

// True for the three memory errors, which end the process.
bool error_is_fatal(int number);

// Installs the error display as the table layer's reporter, the toolkit's start as its start
// hook and a line on the screen as its notice of waiting for a locked table. Programs call it
// first thing in main, before table_init.
void toolkit_attach_to_tables();

}  // namespace toolkit
