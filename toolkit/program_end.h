// How a program ends: the base window current, the cursor on row 23 at column 0, the terminal
// given back to the shell, and the process ends.
#pragma once

namespace toolkit {

// The ending of the error display after a fatal memory error (error_is_fatal), with exit code
// `code`.
[[noreturn]] void fatal_exit(int code);

}  // namespace toolkit
