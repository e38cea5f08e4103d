// The fixture of the cashbook tests: a fresh temporary directory holding the data files that
// `homebooks init cashbook` makes, fresh program, toolkit and table-layer state, the in-memory
// console and a pinned clock. start() opens the tables as the program does and binds the
// references; the screens are then driven in-process with queued keys.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "toolkit/memory_console.h"

namespace cashbook_test {

// One exported record: field name -> value as stored without padding, "deleted" -> "0" or "1".
using Row = std::map<std::string, std::string>;

// The keys that fill an entry field: the text, then Enter unless the text fills the field (a
// full field moves on by itself).
std::vector<int> field_keys(const std::string& text, int field_length);
// Appends more keys to a list of keys.
void append(std::vector<int>& keys, const std::vector<int>& more);

class CashbookTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the table layer and opens and binds the three tables as start-up does.
    void start();
    // Closes every table (the program's end).
    void stop();

    void keys(const std::vector<int>& codes);

    // The records of a table of the current directory, read with `homebooks export`.
    std::vector<Row> rows(const std::string& table);
    // `homebooks check` on the current directory: 0 when every file is consistent.
    int check(std::string* report = nullptr);
    // Appends records to a table through the table layer before start(); each map gives field
    // values as text.
    void add_records(const std::string& table, const std::vector<Row>& records);

    // The screen with the free-memory figure at (row, col) replaced by "######" (it follows the
    // machine), as UTF-8 lines.
    std::string screen_masking_memory(int row, int col) const;
    // Whether some screen row holds the text.
    bool screen_has(const std::string& text) const;

    toolkit::MemoryConsole screen;
    test_support::WorkFolder work_;
};

// "date()" and "time()" in these tests: 24/12/26 09:05:07.
inline constexpr char kToday[] = "24/12/26";
inline constexpr char kNow[] = "09:05:07";

}  // namespace cashbook_test
