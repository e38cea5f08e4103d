// What the import tests share: the entries of a program's table read back from its bytes by the
// tests' own reader, in a form that is easy to write by hand, and the statement fixtures.
#pragma once

#include <string>
#include <vector>

#include "tools/tool_test_support.h"

namespace tool_tests {

// Each entry of the program's entries table, in record order, as
// "REF|BOOK|DATE|DETAILS|received cents|paid cents|NL_NO|REC" (text as stored, code page 437).
std::vector<std::string> entries_of(const std::string& program);

// The path of a statement fixture (tests/tools/statements/NAME).
std::string statement_fixture(const std::string& name);

// Runs homebooks with the file at input_path as its standard input.
RunResult run_homebooks_with_input(const std::vector<std::string>& args,
                                   const std::string& input_path);

}  // namespace tool_tests
