// Cash Book Analysed by Number and Outstanding Cheques & Receipts over a small set of names and
// entries: the range, a heading per cashbook with its name or the not-found text, the running
// balance restarting per cashbook, the totals, the outstanding filter on REC, and the screen's
// page prompt.
#include "cashbook/reports.h"
#include "support/cashbook_report_books.h"

namespace {

using cashbook_test::blanks;
using cashbook_test::joined;
using test_support::cashbook_heading;
using test_support::printed;
using test_support::shown;
using test_support::spelled;

class ByNumberTest : public test_support::CashbookReportTest {
  protected:
    void add_books() {
        add_records("HOME3", {
                                 {{"ALLNAMES", "Current Acct"}, {"CASHB_NO", "1"}},
                                 {{"ALLNAMES", "Savings"}, {"CASHB_NO", "2"}},
                                 {{"ALLNAMES", "Cash Box"}, {"CASHB_NO", "4"}},
                                 {{"ALLNAMES", "Wages"}, {"NOMINAL_NO", "10"}},
                             });
        add_records("HOMECB", {
                                  {{"REF", "C2"},
                                   {"CB_NO", "1"},
                                   {"DATE", "20261203"},
                                   {"NL_NO", "20"},
                                   {"DETAILS", "Gas"},
                                   {"NETPAID", "30"},
                                   {"REC", "12"}},
                                  {{"REF", "R1"},
                                   {"CB_NO", "1"},
                                   {"DATE", "20261201"},
                                   {"NL_NO", "10"},
                                   {"DETAILS", "Salary"},
                                   {"NETRECD", "100"},
                                   {"REC", "0"}},
                                  // REC left blank.
                                  {{"REF", "C3"},
                                   {"CB_NO", "2"},
                                   {"DATE", "20261205"},
                                   {"NL_NO", "20"},
                                   {"DETAILS", "Rent"},
                                   {"NETPAID", "50"}},
                                  {{"REF", "D4"},
                                   {"CB_NO", "3"},
                                   {"DATE", "20261206"},
                                   {"NL_NO", "30"},
                                   {"DETAILS", "Fee\aCard"},
                                   {"NETPAID", "5"},
                                   {"REC", "-1"}},
                                  {{"REF", "R5"},
                                   {"CB_NO", "4"},
                                   {"DATE", "20261207"},
                                   {"NL_NO", "10"},
                                   {"DETAILS", "Float"},
                                   {"NETRECD", "20"},
                                   {"REC", "11"}},
                              });
    }
};

const char kColumns[] =
    " CASHREF DATE    CBNO NLNO DETAILS          --RECD-- --PAID--   BALANCE  REC";

std::string cashbook_block(const std::string& number_and_name, const char* dashes) {
    return joined({" ===================================", " Cashbook No " + number_and_name,
                   " -----------------------------------", kColumns, dashes});
}

std::string all_block(const std::string& number_and_name) {
    return cashbook_block(
        number_and_name,
        " ------ -------- ---- ---  ---------------  -------- --------- ---------  --");
}

std::string outstanding_block(const std::string& number_and_name) {
    return cashbook_block(
        number_and_name,
        " ------ -------- ---- ---  ---------------  -------- --------- --------- ---");
}

std::string totals(const std::string& amounts) {
    return joined({blanks(43) + "--------- --------- ---------", " Totals" + blanks(35) + amounts,
                   blanks(43) + "========= ========= ========="});
}

// Every entry of the range, the running balance per cashbook, the not-found text for cashbook
// 3, a bell byte in the details printed as a blank, the range ending before cashbook 4.
TEST_F(ByNumberTest, ListsEveryEntryOfTheRangeCashbookByCashbook) {
    add_books();
    options({{"FROM_ACC", "1"}, {"TO_ACC", "3"}});
    run_report(&cashbook::report_by_number);
    std::string expected =
        cashbook_heading() + " Cashbook Analysed under Cashbook Number" +
        joined({" From Cashbook  1    To Cashbook  3"}) + all_block("  1 Current Acct   ") +
        joined({" C2     03 Dec 26 1   20  Gas                   0.00     30.00    -30.00  12",
                " R1     01 Dec 26 1   10  Salary              100.00      0.00     70.00   0"}) +
        all_block("  2 Savings        ") +
        joined({" C3     05 Dec 26 2   20  Rent                  0.00     50.00    -50.00    "}) +
        all_block(" Not found ????     ") +
        joined({" D4     06 Dec 26 3   30  Fee Card              0.00      5.00     -5.00  -1"}) +
        totals("    100.00     85.00     15.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// REC 0, blank and -1 are outstanding; 12 and 11 are not, and cashbook 4, all reconciled, gets
// its heading with no line under it. The balance and totals are those of the listed entries.
TEST_F(ByNumberTest, OutstandingListsOnlyUnreconciledEntries) {
    add_books();
    options({{"FROM_ACC", "0"}, {"TO_ACC", "9"}});
    run_report(&cashbook::report_outstanding);
    std::string expected =
        cashbook_heading() + " Outstanding Cheques & Receipts" +
        joined({" From Cashbook  0    To Cashbook  9"}) + outstanding_block("  1 Current Acct   ") +
        joined({" R1     01 Dec 26 1   10  Salary              100.00      0.00    100.00   0"}) +
        outstanding_block("  2 Savings        ") +
        joined({" C3     05 Dec 26 2   20  Rent                  0.00     50.00    -50.00    "}) +
        outstanding_block(" Not found ????     ") +
        joined({" D4     06 Dec 26 3   30  Fee Card              0.00      5.00     -5.00  -1"}) +
        outstanding_block("  4 Cash Box       ") + totals("    100.00     55.00     45.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(ByNumberTest, FromAboveToListsNothingAndTotalsZero) {
    add_books();
    options({{"FROM_ACC", "3"}, {"TO_ACC", "1"}});
    run_report(&cashbook::report_by_number);
    std::string expected = cashbook_heading() + " Cashbook Analysed under Cashbook Number" +
                           joined({" From Cashbook  3    To Cashbook  1"}) +
                           totals("      0.00      0.00      0.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// From 2 seeks 1: cashbook 1's entries are passed over, cashbook 2 gets its heading.
TEST_F(ByNumberTest, ARangeOfOneCashbookStartsAtItsFirstEntry) {
    add_books();
    options({{"FROM_ACC", "2"}, {"TO_ACC", "2"}});
    run_report(&cashbook::report_by_number);
    std::string expected =
        cashbook_heading() + " Cashbook Analysed under Cashbook Number" +
        joined({" From Cashbook  2    To Cashbook  2"}) + all_block("  2 Savings        ") +
        joined({" C3     05 Dec 26 2   20  Rent                  0.00     50.00    -50.00    "}) +
        totals("      0.00     50.00    -50.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(ByNumberTest, AnEmptyEntriesTableHasTheFrameAndZeroTotals) {
    options({{"FROM_ACC", "1"}, {"TO_ACC", "9"}});
    run_report(&cashbook::report_outstanding);
    std::string expected = cashbook_heading() + " Outstanding Cheques & Receipts" +
                           joined({" From Cashbook  1    To Cashbook  9"}) +
                           totals("      0.00      0.00      0.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

class ByNumberPagingTest : public test_support::CashbookReportTest {
  protected:
    // Two cashbooks of ten entries each, references A00..A09 and B00..B09.
    void add_twenty_entries() {
        std::vector<cashbook_test::Row> entries;
        for (int cashbook = 1; cashbook <= 2; ++cashbook) {
            for (int n = 0; n < 10; ++n) {
                std::string ref =
                    std::string(1, cashbook == 1 ? 'A' : 'B') + "0" + std::to_string(n);
                entries.push_back({{"REF", ref},
                                   {"CB_NO", std::to_string(cashbook)},
                                   {"DATE", "20261201"},
                                   {"NL_NO", "10"},
                                   {"NETRECD", "1"}});
            }
        }
        add_records("HOMECB", entries);
    }
};

// By the line count the page would end after the second cashbook's first entry (27 > 23), but
// on the screen its heading and first entry would push the report's heading off the top before
// any prompt (rows 19 to 24 under a report that began on row 0): the prompt comes before that
// heading, after A09, and no other.
TEST_F(ByNumberPagingTest, ThePromptComesBeforeAHeadingThatWouldPushLinesOffTheScreen) {
    add_twenty_entries();
    options({{"REPTYPE", "0"}, {"PAGE", "23"}, {"FROM_ACC", "1"}, {"TO_ACC", "2"}});
    run_report(&cashbook::report_by_number, {toolkit::kKeyEnter, toolkit::kKeyEnter});
    const std::string prompt = "\r\n Press Return( Q to Quit) ";
    size_t at = shown().find(prompt);
    ASSERT_NE(at, std::string::npos) << spelled(shown());
    EXPECT_EQ(shown().find(prompt, at + 1), std::string::npos) << spelled(shown());
    const std::string a09 =
        "\r\n A09    01 Dec 26 1   10" + blanks(24) + "1.00      0.00     10.00    ";
    ASSERT_GE(at, a09.size());
    EXPECT_EQ(shown().substr(at - a09.size(), a09.size() + prompt.size() + 7),
              a09 + prompt + "\r\n ====")
        << spelled(shown());
    EXPECT_NE(shown().find("Press return "), std::string::npos);
    EXPECT_EQ(screen.keys_read(), 3);  // X in the review, the page prompt, the end
    EXPECT_TRUE(printed().empty());
}

// q at the page prompt: "Press return " and one more key, nothing more of the report.
TEST_F(ByNumberPagingTest, QAtThePromptEndsTheReport) {
    add_twenty_entries();
    options({{"REPTYPE", "0"}, {"PAGE", "23"}, {"FROM_ACC", "1"}, {"TO_ACC", "2"}});
    run_report(&cashbook::report_by_number, {'q', toolkit::kKeyEnter});
    std::string tail = shown().substr(shown().find("A09"));
    EXPECT_EQ(tail.find("B00"), std::string::npos) << spelled(shown());
    EXPECT_EQ(tail.find("Totals"), std::string::npos) << spelled(shown());
    EXPECT_NE(tail.find("Press Return( Q to Quit) \r\n Press return "), std::string::npos)
        << spelled(shown());
    EXPECT_EQ(screen.keys_read(), 3);
}

// On the printer the same count ends the first page after B00 with a form feed.
TEST_F(ByNumberPagingTest, OnThePrinterTheFirstPageEndsAfterTheSameEntry) {
    add_twenty_entries();
    options({{"PAGE", "23"}, {"FROM_ACC", "1"}, {"TO_ACC", "2"}});
    run_report(&cashbook::report_by_number);
    size_t feed = printed().find('\f');
    ASSERT_NE(feed, std::string::npos);
    const std::string b00 =
        "\r\n B00    01 Dec 26 2   10" + blanks(24) + "1.00      0.00      1.00    ";
    ASSERT_GE(feed, b00.size());
    EXPECT_EQ(printed().substr(feed - b00.size(), b00.size() + 8), b00 + "\f\r\n B01 ")
        << spelled(printed());
    EXPECT_EQ(printed().find('\f', feed + 1), printed().size() - 1) << spelled(printed());
    EXPECT_EQ(screen.keys_read(), 1);  // X in the review only
}

}  // namespace
