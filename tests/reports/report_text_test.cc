// What a report writes, as the printer gets it: figures in whole cents written as the window's
// double writer writes them, amount fields read in cents from their stored text as field_double
// reads them, stored dates through each picture in turn, and a looked-up name.
#include "reports/report_text.h"

#include <functional>

#include "reports/report_lines.h"
#include "reports_fixture.h"
#include "support/report_capture.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace reports_test {
namespace {

using test_support::printed;

// The printed text of one write at the start of a new row of a window routed to the printer.
class ReportTextTest : public ReportsTest {
  protected:
    void open_printer_window() {
        toolkit::set_dos_writer(&test_support::capture_printer);
        toolkit::window_select(toolkit::window_define(1, 0, 24, 120));
        toolkit::window_output_handle(toolkit::kHandlePrinter);
    }
    std::string written(const std::function<void(int row)>& write) {
        printed().clear();
        write(reports::next_row());
        toolkit::dos_flush();
        return printed();
    }
};

// Sums are kept in cents and written from them: the same text the window's own writer gives
// the figure as a double (width 10, 2 decimals), the sign before the first digit, a negative
// zero without one, all stars when the digits and the sign do not fit.
TEST_F(ReportTextTest, MoneyFromCentsReadsAsTheWindowsDoubleWriterWritesIt) {
    open_printer_window();
    struct Case {
        reports::Cents cents;
        const char* text;
    };
    const Case cases[] = {
        {0, "      0.00"},
        {1, "      0.01"},
        {5, "      0.05"},
        {-1, "     -0.01"},
        {-5, "     -0.05"},
        {99, "      0.99"},
        {-100, "     -1.00"},
        {7000, "     70.00"},
        {-7000, "    -70.00"},
        {123456, "   1234.56"},
        {-4020, "    -40.20"},
        {123456789, "1234567.89"},
        {-123456789, "**********"},
        {999999999, "9999999.99"},
        {1000000000, "**********"},
        {-99999999, "-999999.99"},
        {-100000000, "**********"},
        {-999999999, "**********"},
        {250000000000, "**********"},
    };
    for (const Case& c : cases) {
        std::string ours = written([&](int row) { reports::write_money(row, 0, c.cents); });
        std::string windows = written([&](int row) {
            toolkit::window_write_double(row, 0, static_cast<double>(c.cents) / 100.0, 10, 2);
        });
        EXPECT_EQ(ours, std::string("\r\n") + c.text) << c.cents;
        EXPECT_EQ(ours, windows) << c.cents;
    }
}

// Amounts appended through the table layer, read back in cents both ways.
TEST_F(ReportTextTest, StoredAmountsReadAsTheirCents) {
    const char* amounts[] = {"0",        "0.01",     "-0.01", "12.34", "-12.34",
                             "99999.99", "-9999.99", "5.5",   "0.005"};
    std::vector<test_support::TextRecord> entries;
    for (const char* amount : amounts) entries.push_back({{"REF", amount}, {"NETRECD", amount}});
    entries.push_back({{"REF", "blank"}});
    add_records("HOMEACC2", entries);
    open_books();
    ASSERT_TRUE(reports::select_ordered(refs.entries.table, refs.entries.by_book));
    int read = 0;
    for (int position = table_top(); reports::walk_on(position); position = table_skip(1)) {
        EXPECT_EQ(reports::stored_cents(refs.entries.received),
                  reports::field_cents(refs.entries.received))
            << field_str(refs.entries.reference);
        ++read;
    }
    EXPECT_EQ(read, 10);
}

// A stored date through one picture and then another, and a new date in the same field: each
// write shows the date it is given through the picture it is given.
TEST_F(ReportTextTest, DatesThroughEachPictureInTurn) {
    add_records("HOMEACC2", {{{"DATE", "20261203"}}});
    open_books();
    table_select(refs.entries.table);
    table_go(1);
    open_printer_window();
    const FieldHandle date = refs.entries.date;
    auto shown = [&](const char* picture, int width) {
        return written([&](int row) { reports::write_date(row, 0, date, picture, width); });
    };
    EXPECT_EQ(shown("DD MMM YY", 9), "\r\n03 Dec 26");
    EXPECT_EQ(shown("DD/MM/YY", 8), "\r\n03/12/26");
    EXPECT_EQ(shown("YY/MM/DD", 8), "\r\n26/12/03");
    EXPECT_EQ(shown("DD MMM YY", 9), "\r\n03 Dec 26");
    field_assign_str(date, "20270115");
    EXPECT_EQ(shown("DD MMM YY", 9), "\r\n15 Jan 27");
    field_assign_str(date, "        ");
    EXPECT_EQ(shown("DD/MM/YY", 8), "\r\n  /  /  ");
}

// A name found: its number in 3 columns, a blank, the name cut or padded to the width, control
// bytes as blanks; none found: the not-found text alone.
TEST_F(ReportTextTest, AFoundNameIsItsNumberAndItsNameAtTheWidth) {
    open_printer_window();
    const books::FoundName short_name{.number = 7, .name = "Gas\x01"};
    const books::FoundName long_name{.number = 120, .name = "Electricity and heating"};
    EXPECT_EQ(written([&](int row) { reports::write_found_name(row, 1, short_name, 8, "none"); }),
              "\r\n   7 Gas     ");
    EXPECT_EQ(written([&](int row) { reports::write_found_name(row, 1, long_name, 15, "none"); }),
              "\r\n 120 Electricity and");
    EXPECT_EQ(written([&](int row) {
                  reports::write_found_name(row, 1, std::nullopt, 15, " Not found");
              }),
              "\r\n  Not found");
}

}  // namespace
}  // namespace reports_test
