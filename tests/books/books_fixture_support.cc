/*
 * Surrounds each test with its own folder and state: SetUp enters the folder before init_files
 * makes the files, and resets the process state before installing the console and the recording
 * reporter. TearDown resets again, uninstalls both and leaves the folder before removing it.
 * Errors collect in one list that outlives a test, so SetUp empties it last.
 */
#include <filesystem>

#include "books_fixture.h"
#include "support/table_records.h"
#include "tables/error_hook.h"
#include "tables/process_state.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/console.h"
#include "toolkit/form.h"
#include "toolkit/toolkit_state.h"
#include "tools/homebooks/init.h"

namespace books_test {

namespace {

int record_error(int number, const std::vector<std::string>&) {
    reported_errors().push_back(number);
    return 0;
}

void reset_everything() {
    reset_process_state_for_tests();
}

}  // namespace

std::vector<int>& reported_errors() {
    static std::vector<int> errors;
    return errors;
}

void BooksTest::SetUp() {
    ASSERT_TRUE(work_.enter("/tmp/books-test-"));
    homebooks::InitRequest request;
    request.program = &set_;
    std::string error;
    ASSERT_EQ(homebooks::init_files(request, &error), 0) << error;
    reset_everything();
    toolkit::set_console(&screen);
    tables::set_error_reporter(&record_error);
    reported_errors().clear();
}

void BooksTest::TearDown() {
    reset_everything();
    tables::set_error_reporter(nullptr);
    toolkit::set_console(nullptr);
    EXPECT_TRUE(work_.go_back());
    work_.remove();
}

void BooksTest::remove_file(const std::string& name) {
    // A name that does not exist makes remove() return false, which fails the test; the ASSERT
    // leaves only this helper, and the test body goes on.
    ASSERT_TRUE(std::filesystem::remove(name)) << name;
}

void BooksTest::add_records(const std::string& table,
                            const std::vector<test_support::TextRecord>& records,
                            const std::vector<int>& marked) {
    const books::TableSchema* schema = set_.find_table(table);
    ASSERT_NE(schema, nullptr) << table;
    ASSERT_TRUE(test_support::append_text_records(*schema, records, marked)) << table;
    tables_reset_for_tests();
}

}  // namespace books_test
