// Books for the tests of periods: the demo books of a program with entries no period holds, and
// a copy of books that keeps only the entries of one period, to print a report over and compare
// with the same report given that period on the whole books.
#pragma once

#include <string>
#include <vector>

#include "tools/homebooks/period.h"
#include "tools/tool_test_support.h"

namespace tool_tests {

// `homebooks init PROGRAM --demo` in the current directory, then two more entries through the
// table layer (their index keys with them): one with a blank date and one dated 30 February
// 2024, each on book 1 and the first nominal of the demo.
void init_demo_with_undated(const std::string& program);

// Makes the folder (a subfolder of the current directory) anew with a copy of the program's
// books, and there removes every entry not dated within the period (marked and packed away, the
// index files rebuilt): books holding only the entries inside.
void copy_keeping_only(const std::string& program, const std::string& folder,
                       const homebooks::Period& period);

// Runs build/bin/homebooks in the folder with the clock pinned as the report tests pin it.
RunResult run_homebooks_in(const std::string& folder, const std::vector<std::string>& args);

// The period of the text, which must be a good one.
homebooks::Period period_of(const std::string& text);

}  // namespace tool_tests
