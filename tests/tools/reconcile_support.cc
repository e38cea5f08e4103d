/*
 * Puts entry rows straight into a program's entries table through the tables layer, and builds the
 * `reconcile` command line that run_homebooks then runs, so tests can choose both the entries and
 * the statement.
 */
#include "tools/reconcile_support.h"

#include "support/entries_table.h"
#include "tables/table_state.h"
#include "tables/tables.h"

namespace tool_tests {

// It returns void because gtest's ASSERT macros need that; a failed one leaves this function but
// does not by itself stop the calling test.
void add_book_entries(const books::ProgramSchema& program, const std::vector<BookEntryRow>& rows) {
    table_init();
    ASSERT_GE(test_support::use_described_table(program.entries), 0);
    for (const BookEntryRow& row : rows) {
        record_blank();
        field_assign_str(f4ref("REF"), row.ref);
        field_assign_int(f4ref(program.entries_book_field.c_str()), row.book);
        field_assign_str(f4ref("DATE"), row.date);
        field_assign_str(f4ref("DETAILS"), row.details);
        field_assign_double(f4ref("NETRECD"), row.received);
        field_assign_double(f4ref("NETPAID"), row.paid);
        field_assign_int(f4ref("NL_NO"), row.nominal);
        field_assign_int(f4ref("REC"), row.rec);
        ASSERT_EQ(table_append(), kWriteDone);
        // Deletion goes by record number, so the row is appended first and then deleted as the
        // current record.
        if (row.deleted) {
            ASSERT_EQ(record_delete(table_recno()), 0);
        }
    }
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
}

RunResult run_reconcile(const std::string& program, const std::string& book,
                        const std::string& statement, const std::string& month,
                        const std::vector<std::string>& more) {
    std::vector<std::string> args = {"reconcile", program,   "--book", book,
                                     statement,   "--month", month};
    args.insert(args.end(), more.begin(), more.end());
    return run_homebooks(args);
}

}  // namespace tool_tests
