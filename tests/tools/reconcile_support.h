// What the reconcile tests share: entries put into a program's books through the table layer
// (with the REC and deletion mark a test needs), and the run of `homebooks reconcile`.
#pragma once

#include <string>
#include <vector>

#include "books/table_set.h"
#include "tools/tool_test_support.h"

namespace tool_tests {

struct BookEntryRow {
    const char* ref;
    int book;
    const char* date;  // CCYYMMDD
    const char* details;
    double received;
    double paid;
    int nominal;
    int rec;
    bool deleted = false;
};

// Appends the entries to the program's entries table in the current directory, in order (the
// first gets the next record number), with their index keys; the tables are closed after.
void add_book_entries(const books::ProgramSchema& program, const std::vector<BookEntryRow>& rows);

// Runs `homebooks reconcile PROGRAM --book BOOK STATEMENT --month MONTH` with more arguments.
RunResult run_reconcile(const std::string& program, const std::string& book,
                        const std::string& statement, const std::string& month,
                        const std::vector<std::string>& more = {});

}  // namespace tool_tests
