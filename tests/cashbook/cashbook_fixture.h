// The fixture of the cashbook tests: a fresh temporary directory holding the data files that
// `homebooks init cashbook` makes, fresh program, toolkit and table-layer state, the in-memory
// console and a pinned clock. start() opens the tables as the program's start-up does and binds
// the references; the screens are then driven in-process with queued keys. run() runs the whole
// program in-process through cashbook_run with the keys queued (or chosen one by one by a driver
// that looks at the screen).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cashbook/start.h"
#include "support/files.h"
#include "support/program_fixture.h"
#include "toolkit/console.h"
#include "toolkit/memory_console.h"

namespace cashbook_test {

// One exported record: field name -> value as stored without padding, "deleted" -> "0" or "1".
using Row = std::map<std::string, std::string>;

// The keys that fill an entry field: the text, then Enter unless the text fills the field (a
// full field moves on by itself).
using test_support::field_keys;
// Appends more keys to a list of keys.
void append(std::vector<int>& keys, const std::vector<int>& more);

class CashbookTest : public ::testing::Test {
  protected:
    // SetUp puts every module's state back as at process start and installs what the fixture
    // runs with (install); TearDown puts the state back again.
    void SetUp() override;
    void TearDown() override;
    // The process-wide pieces the tests run with, installed after every reset (at SetUp and
    // after add_records): the in-memory console and the toolkit's start hook, and the pinned clock.
    // A fixture that runs with more (a pinned clock) adds it here.
    virtual void install();

    // Starts the table layer and opens and binds the three tables as start-up does.
    void start();
    // Closes every table (the program's end).
    void stop();
    // Runs the whole program on the queued keys; after the queue runs dry every key is Esc,
    // which leaves the main menu.
    cashbook::CashbookEnd run();

    void keys(const std::vector<int>& codes);
    // Queues the characters of the text, one key each.
    void text(const std::string& typed);

    // The records of a table of the current directory, read with `homebooks export`.
    std::vector<Row> rows(const std::string& table);
    // `homebooks check` on the current directory: 0 when every file is consistent.
    int check(std::string* report = nullptr);
    // Appends records to a table through the table layer before start(); each map gives field
    // values as text. The records numbered in `marked` get the deletion mark.
    void add_records(const std::string& table, const std::vector<Row>& records,
                     const std::vector<int>& marked = {});
    bool file_exists(const std::string& name) const;

    // The screen with the free-memory figure at (row, col) replaced by "######" (it follows the
    // machine), as UTF-8 lines.
    std::string screen_masking_memory(int row, int col) const;
    // A screen row as text, trailing blanks removed.
    std::string row(int r) const { return screen.picture(r, 0, 1, toolkit::kScreenCols); }
    // Whether some screen row holds the text.
    bool screen_has(const std::string& text) const;

    toolkit::MemoryConsole screen;
    test_support::WorkFolder work_;
    std::string dir_;
};

// "date()" and "time()" in these tests: 24/12/26 09:05:07.
inline constexpr char kToday[] = "24/12/26";
inline constexpr char kNow[] = "09:05:07";

}  // namespace cashbook_test
