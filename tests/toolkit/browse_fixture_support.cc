/*
 * Runs the browse and edit screen from queued keys and reads the resulting DBF file back as raw
 * bytes. SetUp enters a temporary directory before anything else, because make_entries creates its
 * files there by relative name. During a run each key read appends to shots, counted from zero, so
 * shots[2] shows the effect of the first two keys. Errors and hook calls go to function statics
 * that outlive a fixture, so SetUp clears both.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "browse_fixture.h"
#include "support/files.h"
#include "tables/error_hook.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "toolkit/browse.h"
#include "toolkit/browse_state.h"
#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit_fixture.h"

namespace browse_test {

namespace {

std::vector<ReportedError>& recorded_errors() {
    static std::vector<ReportedError> errors;
    return errors;
}

// Only stores the error, so that a test can run on and check errors() at its end.
int record_error(int number, const std::vector<std::string>& lines) {
    recorded_errors().push_back({number, lines});
    return 0;
}

}  // namespace

std::vector<HookCall>& hook_calls() {
    static std::vector<HookCall> calls;
    return calls;
}

void recording_hook(int window, int row) {
    // REF keeps its padding here, so tests compare with values such as "NEW   ". The field handles
    // must already have been looked up by open_entries.
    std::string ref = field_str(entry_fields().ref);
    hook_calls().push_back({window, row, ref});
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::vector<ReportedError>& BrowseTest::errors() {
    return recorded_errors();
}

void BrowseTest::SetUp() {
    ASSERT_TRUE(work_.enter((std::filesystem::temp_directory_path() / "browse_test_").string()));
    dir_ = work_.path();

    tables_reset_for_tests();
    tables::set_error_reporter(record_error);
    recorded_errors().clear();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
    toolkit::browse_state_reset();
    toolkit::set_console(&screen);
    toolkit::set_dos_writer(&toolkit_test::capture_dos_write);
    toolkit_test::dos_writes().clear();
    hook_calls().clear();
    // An exhausted queue yields Alt-X, so a test with too few keys ends instead of waiting for
    // input.
    screen.set_underflow([] { return kAltX; });
    screen.set_on_read([this] {
        Shot shot;
        for (int r = 0; r < toolkit::kScreenRows; ++r) {
            shot.rows.push_back(screen.row_text(r));
            std::vector<uint8_t> attrs;
            for (int c = 0; c < toolkit::kScreenCols; ++c) attrs.push_back(screen.attr_at(r, c));
            shot.attrs.push_back(attrs);
        }
        shot.cursor_row = screen.cursor_row();
        shot.cursor_col = screen.cursor_col();
        shots.push_back(shot);
    });
}

void BrowseTest::TearDown() {
    tables_reset_for_tests();
    tables::set_error_reporter(nullptr);
    toolkit::browse_state_reset();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
    toolkit::set_console(nullptr);
    // The callback captures this fixture, so it is dropped before the fixture goes away.
    screen.set_on_read(nullptr);
    // The directory has to be left before it is removed.
    ASSERT_TRUE(work_.go_back());
    work_.remove();
}

void BrowseTest::make_entries(bool unique_ref) {
    using test_support::create_index_file;
    ASSERT_EQ(test_support::create_table_file("HOMEACC2.DBF", test_support::entries_fields()), 0);
    ASSERT_EQ(create_index_file("HACC2.NDX", "REF", false, 6, unique_ref), 0);
    ASSERT_EQ(create_index_file("HACC3.NDX", "ACC_NO", true, 8), 0);
    ASSERT_EQ(create_index_file("HACC4.NDX", "NL_NO", true, 8), 0);
    ASSERT_EQ(create_index_file("HACC5.NDX", "DATE", true, 8), 0);
    open_entries();
}

// The handle members are assigned anew, so copies taken before this call should not be used after
// it.
void BrowseTest::reopen_entries() {
    table_close_all();
    tables_reset_for_tests();
    open_entries();
}

void BrowseTest::open_entries() {
    table = table_use("HOMEACC2");
    by_ref = index_use("HACC2");
    by_acc = index_use("HACC3");
    by_nl = index_use("HACC4");
    by_date = index_use("HACC5");
    test_support::look_up_entry_fields();
    index_select(-1);
    // The open calls above are not checked one by one; a reported error shows up here. The list
    // runs from SetUp, so an earlier error also fails a reopen.
    ASSERT_TRUE(recorded_errors().empty());
}

int BrowseTest::add_entry(const char* ref, int acc, int nl, const char* date, double recd) {
    return test_support::append_entry(ref, acc, nl, date, "details", recd);
}

void BrowseTest::add_entries(int count) {
    // Record 3 gets R03, ACC_NO 13, NL_NO 97 and the amount 3. NL_NO falls as REF rises, so the
    // two orders are opposite.
    for (int i = 1; i <= count; ++i) {
        ASSERT_EQ(
            add_entry(ref_name(i).c_str(), 10 + i, 100 - i, test_support::entry_date(i).c_str(), i),
            0);
    }
    // file_record reads from disk, so the new records must be written out before a test takes its
    // "before" copy.
    table_flush(-1);
    // As after opening: the screen finds its way from an unpositioned table.
    table_top();
}

void BrowseTest::queue(std::initializer_list<int> keys) {
    for (int key : keys) screen.push_key(key);
    // Reading this X takes the final shot, so last() shows the screen after the caller's keys.
    screen.push_key('X');
}

void BrowseTest::run_edit(std::initializer_list<int> keys) {
    queue(keys);
    result = toolkit::browse_edit(&entries_browse_layout, &entries_edit_layout);
}

void BrowseTest::run_browse(std::initializer_list<int> keys) {
    queue(keys);
    result = toolkit::browse_edit_start_browse(&entries_browse_layout, &entries_edit_layout);
}

void BrowseTest::run_entry(std::initializer_list<int> keys) {
    queue(keys);
    result = toolkit::browse_edit(nullptr, &entries_edit_layout);
}

std::string BrowseTest::file_record(int recno) const {
    std::vector<uint8_t> bytes = test_support::file_bytes(dir_ + "/HOMEACC2.DBF");
    if (bytes.size() < 32) return "";
    // DBF header numbers are little-endian: header length at byte 8, record length at byte 10.
    // With lengths 200 and 50, record 2 starts at 250.
    size_t header = bytes[8] | (bytes[9] << 8);
    size_t length = bytes[10] | (bytes[11] << 8);
    size_t at = header + size_t(recno - 1) * length;
    if (recno < 1 || at + length > bytes.size()) return "";
    return std::string(bytes.begin() + long(at), bytes.begin() + long(at + length));
}

// Returns -1 when the file is too short for a header, which keeps that apart from an empty table's
// 0.
int32_t BrowseTest::file_record_count() const {
    std::vector<uint8_t> bytes = test_support::file_bytes(dir_ + "/HOMEACC2.DBF");
    if (bytes.size() < 32) return -1;
    return int32_t(bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (uint32_t(bytes[7]) << 24));
}

std::string BrowseTest::file_field(int recno, int offset, int length) const {
    std::string record = file_record(recno);
    if (int(record.size()) < offset + length) return "";
    return record.substr(size_t(offset), size_t(length));
}

}  // namespace browse_test
