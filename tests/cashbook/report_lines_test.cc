// The amounts of the shared report lines: figures in whole cents written as window_write_double
// writes them, and amount fields read from their stored text as field_double reads them.
#include "reports/report_lines.h"

#include "cashbook/refs.h"
#include "support/cashbook_report_books.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace {

using test_support::printed;
using test_support::spelled;

class ReportLinesTest : public test_support::CashbookReportTest {
  protected:
    // What a write to the printer through the current window produced.
    std::string printed_by(const std::function<void()>& write) {
        printed().clear();
        write();
        toolkit::dos_flush();
        return printed();
    }
    void open_printer_window() {
        toolkit::set_dos_writer(&test_support::capture_printer);
        int window = toolkit::window_define(0, 0, 24, 120);
        toolkit::window_select(window);
        toolkit::window_output_handle(toolkit::kHandlePrinter);
    }
};

TEST_F(ReportLinesTest, CentsAreWrittenAsTheDoubleWriterWritesThem) {
    start();
    open_printer_window();
    const reports::Cents cases[] = {0,          1,          -1,         99,          -100,
                                    7000,       -7000,      123456789,  999999999,   -99999999,
                                    1000000000, -999999999, -123456789, 250000000000};
    for (reports::Cents value : cases) {
        std::string ours = printed_by([&] { reports::write_money(reports::next_row(), 5, value); });
        std::string theirs = printed_by([&] {
            toolkit::window_write_double(reports::next_row(), 5, static_cast<double>(value) / 100.0,
                                         10, 2);
        });
        EXPECT_EQ(spelled(ours), spelled(theirs)) << value;
    }
    stop();
}

// Amounts appended through the table layer, read back in cents both ways.
TEST_F(ReportLinesTest, StoredAmountsReadAsTheirCents) {
    const char* amounts[] = {"0",        "0.01",     "-0.01", "12.34", "-12.34",
                             "99999.99", "-9999.99", "5.5",   "0.005"};
    std::vector<cashbook_test::Row> entries;
    for (const char* amount : amounts) entries.push_back({{"REF", amount}, {"NETRECD", amount}});
    entries.push_back({{"REF", "blank"}});
    add_records("HOMECB", entries);
    start();
    const cashbook::CashbookRefs& r = cashbook::refs();
    ASSERT_TRUE(reports::select_ordered(r.entries.table, r.entries.by_book));
    int read = 0;
    for (int position = table_top(); reports::walk_on(position); position = table_skip(1)) {
        EXPECT_EQ(reports::stored_cents(r.entries.received),
                  reports::field_cents(r.entries.received))
            << field_str(r.entries.reference);
        ++read;
    }
    EXPECT_EQ(read, 10);
    stop();
}

}  // namespace
