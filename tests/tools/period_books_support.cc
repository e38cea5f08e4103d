/*
 * Prepares books on disk for tests of reports over a period, and runs homebooks on them. Entries
 * are added or removed through the table layer, whose state is shared by the whole process, so
 * each change resets it before opening the books, then closes them and resets it again. Paths are
 * relative to the current directory, which is switched for a while and put back.
 */
#include "tools/period_books_support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "books/table_set.h"
#include "support/entries_table.h"
#include "tables/table_state.h"
#include "tables/tables.h"

namespace tool_tests {

namespace {

const books::ProgramSchema& schema_of(const std::string& program) {
    // Any name other than "accounts" gives the cashbook's schema.
    return program == "accounts" ? books::accounts_schema() : books::cashbook_schema();
}

void add_entry(const books::ProgramSchema& schema, const char* date, int nominal) {
    record_blank();
    field_assign_str(f4ref("REF"), "NODATE");
    field_assign_int(f4ref(schema.entries_book_field.c_str()), 1);
    field_assign_str(f4ref("DATE"), date);
    field_assign_str(f4ref("DETAILS"), "Undated");
    field_assign_double(f4ref("NETPAID"), 12.34);
    field_assign_int(f4ref("NL_NO"), nominal);
    // An ASSERT leaves only the function it stands in, so a failure here does not stop the caller.
    ASSERT_EQ(table_append(), kWriteDone);
}

}  // namespace

void init_demo_with_undated(const std::string& program) {
    RunResult made = run_homebooks({"init", program, "--demo"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const books::ProgramSchema& schema = schema_of(program);
    tables_reset_for_tests();
    table_init();
    ASSERT_GE(test_support::use_described_table(schema.entries), 0);
    const int nominal = program == "accounts" ? 200 : 10;
    add_entry(schema, "", nominal);
    add_entry(schema, "20240230", nominal);
    table_close_all();
    tables_reset_for_tests();
}

void copy_keeping_only(const std::string& program, const std::string& folder,
                       const homebooks::Period& period) {
    namespace fs = std::filesystem;
    const books::ProgramSchema& schema = schema_of(program);
    fs::remove_all(folder);
    fs::create_directory(folder);
    for (const std::string& file : schema.file_names()) {
        // A file the schema names but the books do not have is passed over.
        if (fs::exists(file)) fs::copy_file(file, fs::path(folder) / file);
    }
    const fs::path back = fs::current_path();
    fs::current_path(folder);
    tables_reset_for_tests();
    table_init();
    ASSERT_GE(test_support::use_described_table(schema.entries), 0);
    const FieldHandle date = f4ref("DATE");
    for (int32_t recno = 1; recno <= table_reccount(); ++recno) {
        ASSERT_EQ(table_go(recno), kMoveDone);
        // Deleting only marks the record, so the numbers stay as they are during the loop; packing
        // removes the marked ones afterwards.
        if (!period.contains(field_ptr(date))) record_delete(recno);
    }
    ASSERT_EQ(table_pack(), 0);
    table_close_all();
    tables_reset_for_tests();
    fs::current_path(back);
}

RunResult run_homebooks_in(const std::string& folder, const std::vector<std::string>& args) {
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ::setenv("HOMEBOOKS_CLOCK", "2026-12-24 09:05:07", 1);
    // The clock variable and the directory belong to the whole process, so both are undone after
    // the run.
    RunResult result = run_homebooks(args);
    ::unsetenv("HOMEBOOKS_CLOCK");
    std::filesystem::current_path(back);
    return result;
}

homebooks::Period period_of(const std::string& text) {
    homebooks::Period period;
    std::string error;
    EXPECT_TRUE(homebooks::parse_period(text, &period, &error)) << error;
    return period;
}

}  // namespace tool_tests
