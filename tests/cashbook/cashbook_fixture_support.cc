/*
 * Gives each cashbook test a folder of newly made data files and process-wide state that no
 * earlier test has touched. SetUp makes the files, resets every layer and then installs the
 * console, the toolkit's hook and the clock, which a reset would drop. Records are added before
 * start(), because add_records ends with the same reset and install. The rest queues keys, runs
 * the program and reads back its files and screen.
 */
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "books/table_set.h"
#include "cashbook/start.h"
#include "cashbook_fixture.h"
#include "reports/report_frame.h"
#include "support/program_fixture.h"
#include "support/table_records.h"
#include "tables/expression.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/browse_state.h"
#include "toolkit/console.h"
#include "toolkit/error_display.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/init.h"

namespace cashbook_test {

namespace {

// Must agree with kToday and kNow in the header, which spell this moment as 24/12/26 and 09:05:07.
tables::ClockReading pinned_clock() {
    return tables::ClockReading{
        .year = 2026, .month = 12, .day = 24, .hour = 9, .minute = 5, .second = 7};
}

void reset_everything() {
    test_support::reset_program_layers(&cashbook::cashbook_state_reset);
}

}  // namespace

// The two must be different vectors: insert may not take its range from the vector it grows.
void append(std::vector<int>& keys, const std::vector<int>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
}

void CashbookTest::SetUp() {
    // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(work_.enter("/tmp/cashbook-test-"));
    dir_ = work_.path();
    homebooks::InitRequest request;
    request.program = &books::cashbook_schema();
    std::string error;
    ASSERT_EQ(homebooks::init_files(request, &error), 0) << error;
    reset_everything();
    install();
}

void CashbookTest::install() {
    tables::set_clock(&pinned_clock);
    toolkit::set_console(&screen);
    toolkit::toolkit_attach_to_tables();
}

void CashbookTest::TearDown() {
    reset_everything();
    // EXPECT rather than ASSERT, so the folder is still removed when going back fails.
    EXPECT_TRUE(work_.go_back());
    work_.remove();
}

void CashbookTest::start() {
    table_init();
    cashbook::cashbook_start();
}

cashbook::CashbookEnd CashbookTest::run() {
    return cashbook::cashbook_run();
}

void CashbookTest::stop() {
    table_close_all();
}

void CashbookTest::keys(const std::vector<int>& codes) {
    for (int code : codes) screen.push_key(code);
}

void CashbookTest::text(const std::string& typed) {
    screen.push_text(typed.c_str());
}

bool CashbookTest::file_exists(const std::string& name) const {
    return std::filesystem::exists(dir_ + "/" + name);
}

std::vector<Row> CashbookTest::rows(const std::string& table) {
    return test_support::exported_records(table);
}

int CashbookTest::check(std::string* report) {
    return test_support::check_books(report);
}

void CashbookTest::add_records(const std::string& table, const std::vector<Row>& records,
                               const std::vector<int>& marked) {
    // The table layer on its own, with every index of the table open so their keys are added.
    const books::TableSchema* schema = books::cashbook_schema().find_table(table);
    // The schema is dereferenced next, so an unknown table name must stop here. ASSERT returns
    // from add_records only; the calling test goes on.
    ASSERT_NE(schema, nullptr) << table;
    ASSERT_TRUE(test_support::append_text_records(*schema, records, marked)) << table;
    reset_everything();
    install();
    tables::set_clock(&pinned_clock);
}

std::string CashbookTest::screen_masking_memory(int row, int col) const {
    std::vector<std::string> lines = test_support::text_lines(screen.screen());
    lines.resize(toolkit::kScreenRows);
    // The picture is UTF-8: count code points up to the column.
    std::string& line = lines[row];
    // Steps over whole characters, as a continuation byte has the top bits 10. A frame character
    // such as │ takes three bytes, so in a line starting with it column 1 is at byte 3.
    size_t at = 0;
    for (int c = 0; c < col && at < line.size(); ++c) {
        ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
    }
    size_t end = at;
    for (int c = 0; c < 6 && end < line.size(); ++c) {
        ++end;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    }
    // On a line that ends before the column, at and end are both its length and the mask is
    // appended there.
    line.replace(at, end - at, "######");
    std::string joined;
    for (size_t r = 0; r < lines.size(); ++r) {
        joined += lines[r];
        if (r + 1 < lines.size()) joined += '\n';
    }
    return joined;
}

// Looks at one row at a time, so text running over two rows is not found, nor are blanks at a
// row's end, which row() has cut.
bool CashbookTest::screen_has(const std::string& wanted) const {
    for (int r = 0; r < toolkit::kScreenRows; ++r) {
        if (row(r).find(wanted) != std::string::npos) return true;
    }
    return false;
}

}  // namespace cashbook_test
