/*
 * Runs the accounts program in-process against real data files in a temporary folder: a test seeds
 * records and queues keys, the program reads them from the in-memory console, and the outcome is
 * read back from the screen and the files. The console and toolkit hook are process-wide, so each
 * reset here at the start of a test or after seeding is followed by install().
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "accounts_fixture.h"
#include "books/table_set.h"
#include "reports/report_frame.h"
#include "support/program_fixture.h"
#include "support/table_records.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/browse_state.h"
#include "toolkit/console.h"
#include "toolkit/error_display.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/init.h"

namespace accounts_test {

namespace {

void reset_everything() {
    test_support::reset_program_layers(&accounts::accounts_state_reset);
}

}  // namespace

void AccountsTest::SetUp() {
    // Entered before init_files, since the request below sets only the program and no folder.
    ASSERT_TRUE(work_.enter("/tmp/accounts-test-"));
    dir_ = work_.path();
    homebooks::InitRequest request;
    request.program = &books::accounts_schema();
    std::string error;
    ASSERT_EQ(homebooks::init_files(request, &error), 0) << error;
    reset_everything();
    // A virtual call made here, not in a constructor, so a derived fixture's override runs.
    install();
}

void AccountsTest::install() {
    toolkit::set_console(&screen);
    toolkit::toolkit_attach_to_tables();
}

void AccountsTest::TearDown() {
    reset_everything();
    // EXPECT, not ASSERT, so the folder is still removed when going back fails.
    EXPECT_TRUE(work_.go_back());
    work_.remove();
}

void AccountsTest::keys(const std::vector<int>& codes) {
    for (int code : codes) screen.push_key(code);
}

void AccountsTest::text(const std::string& typed) {
    // c_str() ends the text at its first zero byte; a key with code 0 has to go through keys().
    screen.push_text(typed.c_str());
}

accounts::AccountsEnd AccountsTest::run() {
    return accounts::accounts_run();
}

std::vector<Row> AccountsTest::rows(const std::string& table) {
    return test_support::exported_records(table);
}

int AccountsTest::check(std::string* report) {
    return test_support::check_books(report);
}

bool AccountsTest::file_exists(const std::string& name) const {
    return std::filesystem::exists(dir_ + "/" + name);
}

void AccountsTest::add_records(const std::string& table, const std::vector<Row>& records,
                               const std::vector<int>& marked) {
    // The table layer on its own, with every index of the table open so their keys are added.
    const books::TableSchema* schema = books::accounts_schema().find_table(table);
    // A failed ASSERT returns from this function only: the reset and install below are skipped,
    // and the calling test carries on.
    ASSERT_NE(schema, nullptr) << table;
    ASSERT_TRUE(test_support::append_text_records(*schema, records, marked)) << table;
    reset_everything();
    install();
}

bool AccountsTest::screen_has(const std::string& wanted) const {
    // Rows are searched singly and without trailing blanks, so text running over two rows, or
    // "Total " at a row's end, is not found.
    for (int r = 0; r < toolkit::kScreenRows; ++r) {
        if (row(r).find(wanted) != std::string::npos) return true;
    }
    return false;
}

}  // namespace accounts_test
