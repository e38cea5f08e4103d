// Cash Book Summary, Nominal Ledger Analysis and Nominal Ledger Summary over a small set of
// names and entries: one nominal account with a receipt of 100.00 and a payment of 30.00 shows
// 30.00 debit, 100.00 credit and -70.00 as balance in the summary and as the last running
// balance of the analysis; the not-found texts; the page ends between whole summary lines.
#include "cashbook/reports.h"
#include "support/cashbook_report_books.h"

namespace {

using cashbook_test::blanks;
using cashbook_test::joined;
using test_support::cashbook_heading;
using test_support::printed;
using test_support::shown;
using test_support::spelled;

// Prints each report over one small set of books and compares the text, so a change to any record
// in add_books moves figures in several tests. The expected figures are written out by hand, not
// computed from the records. Books and options are set up before run_report, because the report
// reads them while it runs.
class SummariesTest : public test_support::CashbookReportTest {
  protected:
    // Each kind of grouping gets a case of its own. Cashbook 1 owns R1 and C3 with C2 of cashbook
    // 2 stored between them, so its line is right only if the report gathers entries by cashbook
    // and not in stored order. Nominal 10 gathers R1 and C2 from two different cashbooks.
    void add_books() {
        // Cashbook 3 and nominal 30 are used by entry D4 but have no record here, which is what
        // brings out the not-found lines. Adding either name would change those expectations.
        add_records("HOME3", {
                                 {{"ALLNAMES", "Current Acct"}, {"CASHB_NO", "1"}},
                                 {{"ALLNAMES", "Savings"}, {"CASHB_NO", "2"}},
                                 {{"ALLNAMES", "Wages"}, {"NOMINAL_NO", "10"}},
                                 {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "20"}},
                             });
        // Each entry sets only one of NETRECD and NETPAID; the one left out must count as 0.00 in
        // the sums and in the analysis columns.
        add_records("HOMECB", {
                                  {{"REF", "R1"},
                                   {"CB_NO", "1"},
                                   {"DATE", "20261201"},
                                   {"NL_NO", "10"},
                                   {"DETAILS", "Salary"},
                                   {"NETRECD", "100"},
                                   {"REC", "0"}},
                                  {{"REF", "C2"},
                                   {"CB_NO", "2"},
                                   {"DATE", "20261202"},
                                   {"NL_NO", "10"},
                                   {"DETAILS", "Refund"},
                                   {"NETPAID", "30"},
                                   {"REC", "12"}},
                                  {{"REF", "C3"},
                                   {"CB_NO", "1"},
                                   {"DATE", "20261203"},
                                   {"NL_NO", "20"},
                                   {"DETAILS", "Rent"},
                                   {"NETPAID", "40"},
                                   {"REC", "0"}},
                                  {{"REF", "D4"},
                                   {"CB_NO", "3"},
                                   {"DATE", "20261204"},
                                   {"NL_NO", "30"},
                                   {"DETAILS", "Fee"},
                                   {"NETPAID", "5"},
                                   {"REC", "0"}},
                              });
    }
};

// The last row holds a single blank. Account lines start on the row after it, but with no entries
// the zero figures are written on that same row, so the test for that case spells these rows out
// itself.
std::string summary_columns() {
    return joined({" CBNO DETAILS          --RECD--  --PAID--   BALANCE ",
                   " ---- ---------------  --------- --------- ---------", " "});
}

// The caller passes three figures of ten characters each, with their leading blanks. " Totals" and
// 15 blanks fill 22 columns, so the figures end under the rules, which are one blank and nine
// dashes wide.
std::string summary_totals(const std::string& amounts) {
    return joined({blanks(22) + " --------- --------- ---------", " Totals" + blanks(15) + amounts,
                   blanks(22) + " ========= ========= ========="});
}

TEST_F(SummariesTest, CashbookSummaryHasOneLinePerCashbook) {
    add_books();
    options();
    run_report(&cashbook::report_cashbook_summary);
    // Cashbook 1 has 100.00 received less 40.00 paid, giving 60.00. The totals add the three
    // lines: 100.00 received, 40.00 + 30.00 + 5.00 = 75.00 paid, balance 25.00. The not-found text
    // takes the place of both number and name, and the line still counts in the totals.
    std::string expected =
        cashbook_heading() + "\r\n" + blanks(16) + " Cashbook Summary" + summary_columns() +
        joined({"   1 Current Acct   " + blanks(2) + "    100.00     40.00     60.00",
                "   2 Savings        " + blanks(2) + "      0.00     30.00    -30.00",
                "  Not found ????     " + blanks(1) + "      0.00      5.00     -5.00"}) +
        summary_totals("    100.00     75.00     25.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(SummariesTest, NominalSummaryShowsPaymentsAsDebits) {
    add_books();
    options();
    run_report(&cashbook::report_nominal_summary);
    // The balance is debit less credit, the opposite sign to the cashbook summary: 75.00 - 100.00
    // = -25.00 here against 25.00 there. The title also follows the heading directly, without the
    // row break and 16 blanks of the other summary.
    std::string expected =
        cashbook_heading() + " Cashbook Nominal Ledger Summary" +
        joined({" NLNO DETAILS          ---dr---  ---cr---   BALANCE ",
                " ---- ---------------  --------- --------- ---------", " ",
                "  10 Wages          " + blanks(2) + "     30.00    100.00    -70.00",
                "  20 Rent           " + blanks(2) + "     40.00      0.00     40.00",
                "  Not found ????" + blanks(6) + "      5.00      0.00      5.00"}) +
        summary_totals("     75.00    100.00    -25.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// With no entries the zeros stand on the empty heading row.
TEST_F(SummariesTest, SummaryOfNoEntriesWritesZerosOnTheEmptyRow) {
    options();
    run_report(&cashbook::report_cashbook_summary);
    std::string expected = cashbook_heading() + "\r\n" + blanks(16) + " Cashbook Summary" +
                           joined({" CBNO DETAILS          --RECD--  --PAID--   BALANCE ",
                                   " ---- ---------------  --------- --------- ---------",
                                   " " + blanks(21) + "      0.00      0.00      0.00"}) +
                           summary_totals("      0.00      0.00      0.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// The argument carries its own padding: the number right-aligned in three columns, a blank, then
// the name filled to 15 characters. The block is expected once per nominal account, before its
// entries.
std::string nominal_block(const std::string& number_and_name) {
    return joined({" ===================================", " Nominal No " + number_and_name,
                   " -----------------------------------",
                   " CASHREF DATE    CBNO NLNO DETAILS         ---dr---  ---cr---   BALANCE  REC",
                   " ------ -------- ---- ---  --------------- --------- --------- --------- ---"});
}

// Same layout as summary_totals but 42 columns in, since the analysis lines carry reference, date,
// numbers and details before the amounts.
std::string analysis_totals(const std::string& amounts) {
    return joined({blanks(43) + "--------- --------- ---------", " Totals" + blanks(35) + amounts,
                   blanks(43) + "========= ========= ========="});
}

// The range 10 to 20 leaves nominal 30 out; nominal 10 ends on the balance -70.00.
TEST_F(SummariesTest, NominalAnalysisOfARange) {
    add_books();
    options({{"FROM_ACC", "10"}, {"TO_ACC", "20"}});
    run_report(&cashbook::report_nominal_analysis);
    // Both ends of the range are included. The balance runs within one account: 0.00 - 100.00 =
    // -100.00, then + 30.00 = -70.00, and starts again at zero for nominal 20. The totals cover
    // only what was listed, 30.00 + 40.00 = 70.00 debit, so D4's 5.00 is absent.
    std::string expected =
        cashbook_heading() + " Cashbook Analysed under Nominal Analysis Headings" +
        joined({" From Account 10     To Account 20"}) + nominal_block(" 10 Wages          ") +
        joined({" R1     01 Dec 26  1    10 Salary               0.00    100.00   -100.00   0",
                " C2     02 Dec 26  2    10 Refund              30.00      0.00    -70.00  12"}) +
        nominal_block(" 20 Rent           ") +
        joined({" C3     03 Dec 26  1    20 Rent                40.00      0.00     40.00   0"}) +
        analysis_totals("     70.00    100.00    -30.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(SummariesTest, NominalAnalysisWithFromAboveToHasZeroTotals) {
    add_books();
    options({{"FROM_ACC", "20"}, {"TO_ACC", "10"}});
    run_report(&cashbook::report_nominal_analysis);
    // No account block or column heading appears, yet the range row and the totals are still
    // written.
    std::string expected = cashbook_heading() +
                           " Cashbook Analysed under Nominal Analysis Headings" +
                           joined({" From Account 20     To Account 10"}) +
                           analysis_totals("      0.00      0.00      0.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// With a page of 0 every completed line but the last ends a page, always between two lines;
// the last line's page ends with the report.
TEST_F(SummariesTest, SummaryPagesEndBetweenWholeLines) {
    add_books();
    options({{"PAGE", "0"}});
    run_report(&cashbook::report_cashbook_summary);
    // Three lines give two form feeds between them and one after the totals. A new page goes
    // straight on with the next line, without repeating the headings.
    std::string expected =
        cashbook_heading() + "\r\n" + blanks(16) + " Cashbook Summary" + summary_columns() +
        joined({"   1 Current Acct   " + blanks(2) + "    100.00     40.00     60.00"}) + "\f" +
        joined({"   2 Savings        " + blanks(2) + "      0.00     30.00    -30.00"}) + "\f" +
        joined({"  Not found ????     " + blanks(1) + "      0.00      5.00     -5.00"}) +
        summary_totals("    100.00     75.00     25.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(SummariesTest, OnTheScreenThePromptComesBetweenSummaryLines) {
    add_books();
    options({{"REPTYPE", "0"}, {"PAGE", "0"}});
    run_report(&cashbook::report_nominal_summary,
               {toolkit::kKeyEnter, toolkit::kKeyEnter, toolkit::kKeyEnter});
    // The three searches follow the output in order: a prompt after nominal 10, another after
    // nominal 20, and none between the not-found line and the rule above the totals.
    EXPECT_NE(shown().find("-70.00\r\n Press Return( Q to Quit) \r\n  20 Rent"), std::string::npos)
        << spelled(shown());
    EXPECT_NE(shown().find(" 40.00\r\n Press Return( Q to Quit) \r\n  Not found"),
              std::string::npos)
        << spelled(shown());
    EXPECT_NE(shown().find("  5.00\r\n" + blanks(22) + " ---"), std::string::npos)
        << spelled(shown());
    // A prompt after the last line would read one more key and raise this count.
    EXPECT_EQ(screen.keys_read(), 4);  // X, two page prompts, the end
}

}  // namespace
