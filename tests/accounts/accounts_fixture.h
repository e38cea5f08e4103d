// The fixture of the accounts tests: a fresh temporary directory holding the data files that
// `homebooks init accounts` makes, fresh program, toolkit and table-layer state, and the
// in-memory console. The program runs in-process through accounts_run with the keys queued (or
// chosen one by one by a driver that looks at the screen).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "accounts/start.h"
#include "support/files.h"
#include "support/program_fixture.h"
#include "toolkit/console.h"
#include "toolkit/memory_console.h"

namespace accounts_test {

// One exported record: field name -> value as stored without padding, "deleted" -> "0" or "1".
using Row = std::map<std::string, std::string>;

// The keys that fill an entry field: the text, then Enter unless the text fills the field (a
// full field moves on by itself).
using test_support::field_keys;

class AccountsTest : public ::testing::Test {
  protected:
    // SetUp puts every module's state back as at process start and installs what the fixture
    // runs with (install); TearDown puts the state back again.
    void SetUp() override;
    void TearDown() override;
    // The process-wide pieces the tests run with, installed after every reset (at SetUp and
    // after add_records): the in-memory console and the toolkit's start hook. A fixture that
    // runs with more (a pinned clock) adds it here.
    virtual void install();

    // Queues keys (characters of a string are one key each).
    void keys(const std::vector<int>& codes);
    void text(const std::string& typed);
    // Runs the whole program on the queued keys; after the queue runs dry every key is Esc,
    // which leaves the main menu.
    accounts::AccountsEnd run();

    // The records of a table of the current directory, read with `homebooks export`.
    std::vector<Row> rows(const std::string& table);
    // `homebooks check` on the current directory: 0 when every file is consistent.
    int check(std::string* report = nullptr);
    bool file_exists(const std::string& name) const;

    // Appends records to a table through the table layer, before the program runs; each map
    // gives field values as text. Marked ones get the deletion mark.
    void add_records(const std::string& table, const std::vector<Row>& records,
                     const std::vector<int>& marked = {});

    // A screen row as text, trailing blanks removed.
    std::string row(int r) const { return screen.picture(r, 0, 1, toolkit::kScreenCols); }
    // Whether some screen row holds the text.
    bool screen_has(const std::string& text) const;

    toolkit::MemoryConsole screen;
    test_support::WorkFolder work_;
    std::string dir_;
};

}  // namespace accounts_test
