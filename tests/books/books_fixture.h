// The fixture of the shared program code's tests: a fresh temporary directory holding the data
// files `homebooks init` makes for one program, fresh table-layer and toolkit state, the
// in-memory console, and a reporter that records the table layer's errors instead of showing
// them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/table_set.h"
#include "support/files.h"
#include "support/table_records.h"
#include "toolkit/memory_console.h"

namespace books_test {

// The error numbers reported since the fixture started, in order.
std::vector<int>& reported_errors();

class BooksTest : public ::testing::Test {
  protected:
    // Makes the files of this program's set.
    explicit BooksTest(const books::ProgramSchema& set) : set_(set) {}
    void SetUp() override;
    void TearDown() override;

    // Deletes a file of the current directory.
    void remove_file(const std::string& name);
    // Appends records to a table through the table layer (every index open), each field given
    // as text; the marked records (by number) get the deletion mark. The layer is reset after.
    void add_records(const std::string& table, const std::vector<test_support::TextRecord>& records,
                     const std::vector<int>& marked = {});

    const books::ProgramSchema& set_;
    toolkit::MemoryConsole screen;
    test_support::WorkFolder work_;
};

}  // namespace books_test
