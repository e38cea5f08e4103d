// Trial Balance and Selected Account Balances over a small set of names and entries.
#include "support/report_books.h"

namespace {

using test_support::blanks;
using test_support::joined;
using test_support::pinned_heading;
using test_support::printed;
using test_support::spelled;

// Pins the printed text of the reports run with keys 8 and 9, from the balances that the entries
// of add_books give each account and nominal number. A test loads the rows if it needs them, sets
// the options with print_with and then calls run_report, after which printed() is compared with
// text built from joined lines. The same entry counts on opposite sides in the two views: money
// received is a credit on its nominal number and a debit on its account, which is what makes the
// trial balance totals agree. SelectedRangeTest reuses these books to try several account ranges.
class TrialBalanceTest : public test_support::ReportTest {
  protected:
    void add_books() {
        // Nominal 40 is used by two entries below but has no name here, which brings out the not
        // found line.
        add_records("HOME33", {
                                  {{"ALLNAMES", "Bank"}, {"ACCOUNT", "1"}},
                                  {{"ALLNAMES", "Smith"}, {"ACCOUNT", "101"}},
                                  {{"ALLNAMES", "Jones"}, {"ACCOUNT", "500"}},
                                  {{"ALLNAMES", "Sales"}, {"NOMINAL_NO", "10"}},
                                  {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "20"}},
                                  {{"ALLNAMES", "Fees"}, {"NOMINAL_NO", "30"}},
                              });
        // Received minus paid gives 100 - 40 = 60 for account 1, 25 - 5 = 20 for account 101 and
        // 0.10 + 0.20 - 0.30 - 60 = -60 for account 500. The three small amounts would leave a
        // tiny remainder in binary floating point, so nominal 30 shows whether sums are exact.
        // Changing an amount or a REC value here alters the expected text of several tests.
        add_records("HOMEACC2",
                    {
                        {{"ACC_NO", "1"}, {"NL_NO", "10"}, {"NETRECD", "100"}},
                        {{"ACC_NO", "1"}, {"NL_NO", "20"}, {"NETPAID", "40"}},
                        {{"ACC_NO", "500"}, {"NL_NO", "30"}, {"NETRECD", "0.10"}, {"REC", "1"}},
                        {{"ACC_NO", "500"}, {"NL_NO", "30"}, {"NETRECD", "0.20"}, {"REC", "1"}},
                        {{"ACC_NO", "500"}, {"NL_NO", "30"}, {"NETPAID", "0.30"}, {"REC", "1"}},
                        {{"ACC_NO", "101"}, {"NL_NO", "40"}, {"NETRECD", "25"}},
                        {{"ACC_NO", "101"}, {"NL_NO", "40"}, {"NETPAID", "5"}, {"REC", "2"}},
                        {{"ACC_NO", "500"}, {"NL_NO", "20"}, {"NETPAID", "60"}},
                    });
    }
};

// Nominal lines on the side of their balance (none for a nominal that nets to exactly zero:
// 0.10 + 0.20 - 0.30), the missing nominal name, account 500 counted with the sales (a sales
// balance below zero stays a negative debit), and equal totals.
TEST_F(TrialBalanceTest, PrintsNominalLinesThenTheAccountGroups) {
    add_books();
    print_with();
    run_report('8');
    // Nominal 20 is a debit of 40 + 60 = 100, and nominal 40 a credit of 25 - 5 = 20. The sales
    // line is 20 - 60 = -40. Debits are 100 + 60 - 40 = 120 and credits 100 + 20 = 120; moving the
    // negative sales balance to the credit side would change both totals.
    std::string expected =
        pinned_heading() +
        joined({" TRIAL BALANCE ", " NLNO DETAILS              ---dr---  ---cr---  ",
                " ---- ---------------      --------- --------- ", " ",
                "  10 Sales               " + blanks(11) + "    100.00",
                "  20 Rent                     100.00", "  30 Fees                ",
                "  Not found ????     " + blanks(15) + "     20.00", "", " Account Balances",
                " Bank/Cash A/cs 0-99" + blanks(6) + "     60.00",
                " Sales A/cs 101-499" + blanks(7) + "    -40.00",
                " Purchase A/cs 501-999" + blanks(14) + "      0.00",
                blanks(26) + " --------- --------- ",
                " Totals" + blanks(19) + "    120.00    120.00",
                blanks(26) + " ========= ========= "}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// With no entries: the headings, no bank line, sales and purchase lines of 0.00.
TEST_F(TrialBalanceTest, EmptyEntriesPrintZeroSalesAndPurchaseLines) {
    print_with();
    run_report('8');
    // The empty string is the blank line before the account part, and it stays even though no
    // nominal line comes before it.
    std::string expected =
        pinned_heading() +
        joined({" TRIAL BALANCE ", " NLNO DETAILS              ---dr---  ---cr---  ",
                " ---- ---------------      --------- --------- ", " ", "", " Account Balances",
                " Sales A/cs 101-499" + blanks(7) + "      0.00",
                " Purchase A/cs 501-999" + blanks(14) + "      0.00",
                blanks(26) + " --------- --------- ",
                " Totals" + blanks(19) + "      0.00      0.00",
                blanks(26) + " ========= ========= "}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(TrialBalanceTest, SelectedBalancesOfARange) {
    add_books();
    print_with({{"FROM_ACC", "100"}, {"TO_ACC", "500"}});
    run_report('9');
    // Account 1 lies below the range. The last column sums only the entries with a REC month:
    // -5.00 for account 101, while for account 500 they cancel to zero and the column is left off,
    // so that row ends at its credit amount.
    std::string expected =
        pinned_heading() +
        joined({" SELECTED ACCOUNT BALANCES    From Account 100    To Account 500",
                " A/C   DETAILS              ---dr---  ---cr--- RECONCILED? ",
                " ---- ---------------      --------- --------- -----------",
                " 101 Smith          " + blanks(6) + "     20.00" + blanks(26) + "     -5.00",
                " 500 Jones          " + blanks(16) + "     60.00",
                blanks(26) + " --------- --------- ",
                " Totals" + blanks(19) + "     20.00     60.00",
                blanks(26) + " ========= ========= "}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// A range without accounts still completes an (empty) last line, counts it and checks the page:
// with a page of 5 lines the totals begin a new page.
TEST_F(TrialBalanceTest, SelectedBalancesOfAnEmptyRangeCheckThePageBeforeTheTotals) {
    add_books();
    print_with({{"FROM_ACC", "600"}, {"TO_ACC", "700"}, {"PAGE", "5"}});
    run_report('9');
    // The first form feed stands between the headings and the totals rule, the second ends the
    // report.
    std::string expected =
        pinned_heading() +
        joined({" SELECTED ACCOUNT BALANCES    From Account 600    To Account 700",
                " A/C   DETAILS              ---dr---  ---cr--- RECONCILED? ",
                " ---- ---------------      --------- --------- -----------"}) +
        "\f" +
        joined({blanks(26) + " --------- --------- ",
                " Totals" + blanks(19) + "      0.00      0.00",
                blanks(26) + " ========= ========= "}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// One range and what it should print. The name becomes part of the test name, so it may hold only
// letters, digits and underscores, and must be unique in the list.
struct RangeCase {
    const char* name;
    const char* from;
    const char* to;
    // Rows expected between the headings and the totals rule, without line breaks; empty when the
    // range takes no account.
    std::vector<std::string> account_lines;
    // Two figures of ten characters each, blanks included, since they are appended directly to the
    // padded totals label.
    const char* totals;  // debit and credit
};

// The base fixture already brings in the GoogleTest test class, so only the parameter interface is
// added; TestWithParam would bring in that class a second time.
class SelectedRangeTest : public TrialBalanceTest,
                          public ::testing::WithParamInterface<RangeCase> {};

// Which accounts a range takes: FROM 0 and 1 start at the first entry, FROM above TO takes none,
// an account in credit shows on the credit side.
TEST_P(SelectedRangeTest, TakesTheAccountsOfTheRange) {
    add_books();
    print_with({{"FROM_ACC", GetParam().from}, {"TO_ACC", GetParam().to}});
    run_report('9');
    std::string lines;
    // The line break goes before each row, so no break is left over between the last row and the
    // tail.
    for (const std::string& line : GetParam().account_lines) lines += "\r\n" + line;
    std::string tail = joined({blanks(26) + " --------- --------- ",
                               std::string(" Totals") + blanks(19) + GetParam().totals,
                               blanks(26) + " ========= ========= "}) +
                       "\f";
    // A shorter output would make the unsigned subtraction below wrap round, so the test stops
    // here instead.
    ASSERT_GE(printed().size(), tail.size());
    EXPECT_EQ(spelled(printed().substr(printed().size() - tail.size())), spelled(tail));
    // The run of eleven dashes sets the heading rule apart from the totals rule, which has only
    // two columns.
    const std::string last_heading = "--------- --------- -----------";
    size_t start = printed().find(last_heading) + last_heading.size();
    // What remains between the headings and the tail must be exactly the expected rows, so an
    // extra account fails the test as surely as a missing one.
    EXPECT_EQ(spelled(printed().substr(start, printed().size() - tail.size() - start)),
              spelled(lines));
}

// Both bounds are inclusive: account 1 is the upper bound of From0 and the lower bound of From1,
// and account 500 is the lower bound of InCredit.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SelectedRangeTest,
    ::testing::Values(RangeCase{"From0",
                                "0",
                                "1",
                                {"   1 Bank          " + blanks(7) + "     60.00"},
                                "     60.00      0.00"},
                      RangeCase{"From1",
                                "1",
                                "99",
                                {"   1 Bank          " + blanks(7) + "     60.00"},
                                "     60.00      0.00"},
                      RangeCase{"InCredit",
                                "500",
                                "999",
                                {" 500 Jones          " + blanks(16) + "     60.00"},
                                "      0.00     60.00"},
                      RangeCase{"FromAboveTo", "500", "100", {}, "      0.00      0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
