// How a program ends: the base window current, the cursor on row 23 at column 0 (below the
// programs' screens), the terminal given back to the shell, and the process ends.
#pragma once

namespace toolkit {

// The normal ending (the programs call it when the user leaves the main menu); the process ends
// with exit_code.
[[noreturn]] void program_end(int exit_code);
// The ending of the error display after a fatal memory error (error_is_fatal): the same ending,
// with exit code `code`.
[[noreturn]] void fatal_exit(int code);

}  // namespace toolkit
