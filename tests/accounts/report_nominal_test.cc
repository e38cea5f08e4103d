// Nominal Ledger Analysis and Nominal Ledger Summary over a small set of names and entries.
#include "support/report_books.h"

namespace {

using test_support::blanks;
using test_support::joined;
using test_support::pinned_heading;
using test_support::printed;
using test_support::spelled;

// Pins the printed text of the reports run with keys 4 and 5 character by character, except for
// one test that only searches it for page breaks. Tests that need data load the same rows through
// add_books; options then go to print_with, and run_report comes last because the report reads
// what was set up before it. The expected text is put together from pinned_heading, header_block
// and joined lines, and must match printed() down to the trailing blanks and the closing form
// feed.
class NominalReportTest : public test_support::ReportTest {
  protected:
    void add_books() {
        // Only 10 and 20 get a name. Entry IN7 below is on nominal 30, so the summary meets a
        // number that no name row matches.
        add_records("HOME33", {
                                  {{"ALLNAMES", "Sales"}, {"NOMINAL_NO", "10"}},
                                  {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "20"}},
                              });
        // The entry on nominal 20 is stored ahead of the one on nominal 10 and has the later date,
        // yet the reports must print 10 first, so the order of these rows matters. Each entry sets
        // one of NETPAID and NETRECD, and the unset side prints as 0.00.
        add_records("HOMEACC2", {
                                    {{"REF", "CH3"},
                                     {"DATE", "20261203"},
                                     {"ACC_NO", "1"},
                                     {"NL_NO", "20"},
                                     {"DETAILS", "Rent\aJan"},
                                     {"NETPAID", "60"},
                                     {"REC", "0"}},
                                    {{"REF", "CH1"},
                                     {"DATE", "20261201"},
                                     {"ACC_NO", "1"},
                                     {"NL_NO", "10"},
                                     {"DETAILS", "Fee"},
                                     {"NETRECD", "100"},
                                     {"REC", "0"}},
                                    {{"REF", "IN7"},
                                     {"DATE", "20261204"},
                                     {"ACC_NO", "101"},
                                     {"NL_NO", "30"},
                                     {"DETAILS", "Interest"},
                                     {"NETRECD", "5"},
                                     {"REC", "0"}},
                                });
    }
};

// The caller passes the number and name already padded to their printed width, because the
// comparison includes the blanks after a short name.
std::string header_block(const std::string& number_and_name) {
    return joined(
        {" ===================================", " Nominal No " + number_and_name,
         " -----------------------------------",
         " CASHREF DATE    A/C  NLNO DETAILS        Rec  ---dr---  ---cr---   BALANCE ",
         " ------ -------- ----  --- --------------- --  --------- ---------  ---------"});
}

// The range of nominal numbers, a header block per nominal account, the running balance from
// its side (paid minus received), a bell byte in the details printed as a blank.
TEST_F(NominalReportTest, AnalysisOfARange) {
    add_books();
    print_with({{"FROM_ACC", "10"}, {"TO_ACC", "20"}});
    run_report('4');
    // Both ends of the range are included, and nominal 30 is outside it, so the 5.00 of IN7 is
    // missing from the totals: 60.00 - 100.00 = -40.00. The running balance starts afresh for each
    // account, which is why 20 shows 60.00 and not -40.00.
    std::string expected =
        pinned_heading() + " Nominal Ledger Analysis" +
        joined({" From Account  10    To Account  20"}) + header_block(" 10 Sales               ") +
        joined({" CH1    01 Dec 26   1   10 Fee              0       0.00    100.00    -100.00"}) +
        header_block(" 20 Rent                ") +
        joined({" CH3    03 Dec 26   1   20 Rent Jan         0      60.00      0.00      60.00"}) +
        joined({blanks(46) + " --------- ---------  ---------",
                " Totals" + blanks(39) + "     60.00    100.00     -40.00",
                blanks(46) + " ========= =========  ========="}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// The bounds are not swapped: the heading repeats 20 and 10 as given, and no number is both at
// least 20 and at most 10, so not even a header block is printed.
TEST_F(NominalReportTest, AnalysisWithFromAboveToHasOnlyTheFrameAndZeroTotals) {
    add_books();
    print_with({{"FROM_ACC", "20"}, {"TO_ACC", "10"}});
    run_report('4');
    std::string expected = pinned_heading() + " Nominal Ledger Analysis" +
                           joined({" From Account  20    To Account  10",
                                   blanks(46) + " --------- ---------  ---------",
                                   " Totals" + blanks(39) + "      0.00      0.00       0.00",
                                   blanks(46) + " ========= =========  ========="}) +
                           "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(NominalReportTest, SummaryOfEveryNominalAccount) {
    add_books();
    print_with();
    run_report('5');
    // Amounts start after 30 characters in each row: a numbered name takes 25 plus 5 blanks, the
    // not found text 21 plus 9. The credit total is 100.00 + 5.00 = 105.00, so the balance is
    // 60.00 - 105.00 = -45.00.
    std::string expected =
        pinned_heading() + "  Nominal Ledger Summary" +
        joined({" NO   DETAILS                  ---dr---  ---cr---   BALANCE ",
                " ---- --------------------     --------- --------- ---------", " ",
                "  10 Sales               " + blanks(5) + "      0.00    100.00   -100.00",
                "  20 Rent                " + blanks(5) + "     60.00      0.00     60.00",
                "  Not found ????     " + blanks(9) + "      0.00      5.00     -5.00",
                blanks(30) + " --------- --------- ---------",
                " Totals" + blanks(23) + "     60.00    105.00    -45.00",
                blanks(30) + " ========= ========= ========="}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(NominalReportTest, SummaryOfNoEntriesWritesZerosOnTheEmptyHeadingRow) {
    print_with();
    run_report('5');
    // With entries, the row under the headings holds a single blank and the accounts follow below
    // it. Here the zeros land on that same row, after 1 + 29 blanks, which keeps them in the
    // amount columns.
    std::string expected = pinned_heading() + "  Nominal Ledger Summary" +
                           joined({" NO   DETAILS                  ---dr---  ---cr---   BALANCE ",
                                   " ---- --------------------     --------- --------- ---------",
                                   " " + blanks(29) + "      0.00      0.00      0.00",
                                   blanks(30) + " --------- --------- ---------",
                                   " Totals" + blanks(23) + "      0.00      0.00      0.00",
                                   blanks(30) + " ========= ========= ========="}) +
                           "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// With a page of one line the analysis ends a page after each entry line only: a header block
// stays with its first entry.
TEST_F(NominalReportTest, AnalysisPagesEndAfterEntryLinesOnly) {
    add_books();
    // The range 0 to 99 also takes in nominal 30, so the entry on 20 has an account before it and
    // another after it.
    print_with({{"FROM_ACC", "0"}, {"TO_ACC", "99"}, {"PAGE", "1"}});
    run_report('4');
    EXPECT_NE(printed().find("---------\r\n CH3 "), std::string::npos) << spelled(printed());
    // Only the line of CH3 can match: the other entries end in -100.00 and -5.00, and the totals
    // in -45.00.
    EXPECT_NE(printed().find("60.00\f"), std::string::npos) << spelled(printed());
    // Two form feeds in a row would be an empty page.
    EXPECT_EQ(printed().find("\f\f"), std::string::npos);
}

}  // namespace
