/*
 * Builds a throwaway set of empty account files for each test and runs a report body against them
 * with everything outside the report replaced by test doubles. The callbacks given to the frame
 * take no fixture argument, so run() parks the fixture's body, settings and review counter in one
 * static slot that they read back. A test adds its records first, then opens the books, then runs;
 * TearDown() closes the tables and empties the slot.
 */
#include "books/program_files.h"
#include "books/start_up.h"
#include "books/table_set.h"
#include "reports_fixture.h"
#include "support/entries_table.h"
#include "support/report_capture.h"
#include "tables/expression.h"
#include "tables/process_state.h"
#include "tables/table_state.h"
#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/form.h"
#include "toolkit/toolkit_state.h"

namespace reports_test {

const reports::ReportTexts kTexts = {
    .printer_wait = "Printing...",
    .page_prompt = "More(Q quits)",
    .pause_title = "Paper?",
    .pause_line = "Go on or Q",
    .end_prompt = "End ",
    .printer_failed_title = "Printer failed",
    .printer_failed_line = "The printer did not take the report.",
};

const char kHeading[] = "\r\n Date & Time 24/12/26    09:05:07\r\n A & B Henderson";

namespace {

// The run in progress: the fixture whose settings and review count it uses, and its body.
struct TestRun {
    ReportsTest* test = nullptr;
    Body body;
    reports::ReportSettings settings;
    int* reviews = nullptr;
};

// The single slot shared by run() and the callbacks below. Each run overwrites it, so runs must
// follow one another and never nest.
TestRun& test_run() {
    static TestRun run;
    return run;
}

// Counts through a pointer into the fixture, so the total adds up over several runs in one test.
// The pointer is null until run() has filled the slot.
void count_review() {
    ++*test_run().reviews;
}

reports::ReportSettings give_settings() {
    return test_run().settings;
}

reports::Flow run_body(reports::Report& report) {
    return test_run().body(report);
}

const reports::ReportProgram kProgram = {
    .texts = &kTexts, .review = &count_review, .read_settings = &give_settings};

// The accounts' files, each table opened with its lock and its index files in the order of the
// description, so that each table is left ordered by its last index.
const books::ProgramFiles& accounts_files() {
    static const books::ProgramFiles kFiles = [] {
        books::ProgramFiles files;
        files.schema = &books::accounts_schema();
        for (const books::TableSchema* table : files.schema->tables()) {
            std::vector<books::IndexRole> indexes;
            for (const books::IndexSchema& index : table->indexes) indexes.push_back(index.role);
            files.opening.push_back(
                {.table = table->role, .first_open = books::TableLock::kWhole, .indexes = indexes});
        }
        return files;
    }();
    return kFiles;
}

}  // namespace

void ReportsTest::SetUp() {
    // Must come first: the table and index files below are created by bare name, so they land in
    // the folder entered here.
    ASSERT_TRUE(work_.enter("/tmp/reports-test-"));
    for (const books::TableSchema* table : books::accounts_schema().tables()) {
        ASSERT_EQ(test_support::create_table_file(table->name + ".DBF", table->fields), 0);
        for (const books::IndexSchema& index : table->indexes) {
            ASSERT_EQ(test_support::create_index_file(index.name + ".NDX", index.expression,
                                                      index.numeric, index.key_length),
                      0);
        }
    }
    reset_process_state_for_tests();
    toolkit::set_console(&screen);
    tables::set_clock(&test_support::pinned_clock);
    toolkit::set_dos_writer(&test_support::capture_printer);
    // The captured text outlives a single test, so what an earlier one printed is dropped here.
    test_support::printed().clear();
    settings.yourn = "A & B Henderson";
}

void ReportsTest::TearDown() {
    table_close_all();
    reset_process_state_for_tests();
    // Lets go of the body, whose captures may refer to locals of the finished test, and of the
    // pointers into this fixture.
    test_run() = TestRun{};
    EXPECT_TRUE(work_.go_back());
}

void ReportsTest::add_records(const std::string& table,
                              const std::vector<test_support::TextRecord>& records) {
    const books::TableSchema* schema = books::accounts_schema().find_table(table);
    // A failed assertion leaves only this helper, before the null schema is used; the calling test
    // carries on.
    ASSERT_NE(schema, nullptr) << table;
    ASSERT_TRUE(test_support::append_text_records(*schema, records)) << table;
    tables_reset_for_tests();
}

void ReportsTest::open_books() {
    table_init();
    books::start_tables(accounts_files(), refs);
    // table_init starts the toolkit afresh: the printer capture goes in again.
    toolkit::set_dos_writer(&test_support::capture_printer);
}

void ReportsTest::run(const Body& body, reports::Heading heading) {
    // The settings are copied here, so a change the body makes to the fixture's settings does not
    // reach this run.
    test_run() = TestRun{this, body, settings, &reviews};
    static constexpr reports::ReportWindow kWindow = {
        .top = 1, .left = 0, .bottom = 24, .right = 79};
    reports::report_run(kProgram, kWindow, heading, &run_body);
}

void ReportsTest::keys(const std::vector<int>& codes) {
    for (int code : codes) screen.push_key(code);
}

bool ReportsTest::screen_has(const std::string& text) const {
    // Rows are searched one at a time, so text that continues on the next row is not found.
    for (int r = 0; r < toolkit::kScreenRows; ++r) {
        if (screen.row_text(r).find(text) != std::string::npos) return true;
    }
    return false;
}

void ReportsTest::count_screens_with(const std::string& text, int* count) {
    // Adds at most 1 per key wait, even if three rows hold the text. The count is not zeroed here
    // and must outlive the hook.
    screen.set_on_read([this, text, count] {
        if (screen_has(text)) ++*count;
    });
}

}  // namespace reports_test
