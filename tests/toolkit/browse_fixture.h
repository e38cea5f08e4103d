// The fixture of the browse and edit screen tests: a fresh temporary directory (made current)
// holding an entries table HOMEACC2 with its index files, the entries layouts of the accounts
// program, the in-memory console, and a picture of the screen taken before every key is read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/entries_layouts.h"
#include "support/files.h"
#include "tables/tables.h"
#include "toolkit/keys.h"
#include "toolkit/memory_console.h"

namespace browse_test {

using toolkit::alt_key;
using toolkit::ctrl_key;

constexpr int kAltX = alt_key('X');    // ends the screen from the bar and from a sub-menu
constexpr int kCtrlW = ctrl_key('W');  // ends a form, keeping what was typed
constexpr int kCtrlY = ctrl_key('Y');  // blanks the field from the cursor

// The screen as it was when a key was asked for.
struct Shot {
    std::vector<std::string> rows;            // the 80 code page 437 characters of each row
    std::vector<std::vector<uint8_t>> attrs;  // attribute of every cell
    int cursor_row = 0;
    int cursor_col = 0;
};

struct ReportedError {
    int number;
    std::vector<std::string> lines;
};

// The text without its trailing blanks.
std::string trimmed(std::string text);

// Field handles of HOMEACC2 and the layouts of the accounts program's entries screens.
using test_support::entries_browse_layout;
using test_support::entries_edit_layout;
using test_support::entry_fields;
using test_support::EntryFields;

// Field offsets in a HOMEACC2 record (the deletion byte is offset 0).
constexpr int kRefOffset = 1;
constexpr int kAccOffset = 7;
constexpr int kDateOffset = 10;
constexpr int kDetailsOffset = 18;
constexpr int kNetrecdOffset = 33;
constexpr int kNlOffset = 49;

// One row hook call.
struct HookCall {
    int window;
    int row;
    std::string ref;  // REF of the record in the buffer at the call
};
std::vector<HookCall>& hook_calls();
void recording_hook(int window, int row);

class BrowseTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Creates HOMEACC2 with indexes HACC2 (REF; unique when asked), HACC3 (ACC_NO), HACC4 (NL_NO)
    // and HACC5 (DATE), opens them in this order and leaves the table in record-number order.
    void make_entries(bool unique_ref = false);
    // Appends entries with REF "R01".. , ACC_NO 10 + i, NL_NO 100 - i, dates in 2024 (day i).
    void add_entries(int count);
    int add_entry(const char* ref, int acc, int nl, const char* date, double recd = 0);
    // Closes the tables and opens HOMEACC2 and its four index files again, as they are on disk
    // (record-number order). Tests that change the files in between use it.
    void reopen_entries();
    // Opens HOMEACC2 with its four indexes, looks up the fields, record-number order.
    void open_entries();

    // Queues the keys and runs the screen; the queue runs dry into Alt-X, which ends it.
    void run_edit(std::initializer_list<int> keys);    // browse_edit(browse, edit)
    void run_browse(std::initializer_list<int> keys);  // browse_edit_start_browse(browse, edit)
    void run_entry(std::initializer_list<int> keys);   // browse_edit(null, edit)

    // The screen before the last key was read (the X that ended the run, normally).
    const Shot& last() const { return shots.back(); }
    // A screen row of the last shot, trailing blanks removed.
    std::string row(int r) const { return trimmed(last().rows[size_t(r)]); }

    // The bytes of record recno as they are in HOMEACC2.DBF now, read from the file.
    std::string file_record(int recno) const;
    int32_t file_record_count() const;
    std::string file_field(int recno, int offset, int length) const;

    toolkit::MemoryConsole screen;
    std::vector<Shot> shots;
    std::vector<ReportedError>& errors();
    int result = -99;
    int table = -1;
    int by_ref = -1, by_acc = -1, by_nl = -1, by_date = -1;

  private:
    void queue(std::initializer_list<int> keys);
    test_support::WorkFolder work_;
    std::string dir_;
};

// "R01" .. as the REF values.
inline std::string ref_name(int i) {
    return test_support::entry_ref(i);
}
// The screen row of window row r of the layouts (their inner area starts on screen row 1).
inline int screen_row(int window_row) {
    return window_row + 1;
}

}  // namespace browse_test
