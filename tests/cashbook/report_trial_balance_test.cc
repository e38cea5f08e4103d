// The cashbook's Trial Balance: every nominal account's balance (payments are debits), then
// every cashbook's (receipts are debits), each in one column, and the two totals, which agree.
#include "cashbook/reports.h"
#include "support/cashbook_report_books.h"

namespace {

using cashbook_test::blanks;
using cashbook_test::joined;
using cashbook_test::Row;
using test_support::cashbook_heading;
using test_support::printed;
using test_support::shown;
using test_support::spelled;

Row entry(const char* ref, const char* cashbook, const char* nominal, const char* recd,
          const char* paid) {
    return {{"REF", ref},      {"CB_NO", cashbook}, {"DATE", "20261201"}, {"NL_NO", nominal},
            {"NETRECD", recd}, {"NETPAID", paid},   {"REC", "0"}};
}

class TrialBalanceTest : public test_support::CashbookReportTest {
  protected:
    void add_names() {
        add_records("HOME3", {
                                 {{"ALLNAMES", "Current Acct"}, {"CASHB_NO", "1"}},
                                 {{"ALLNAMES", "Wages"}, {"NOMINAL_NO", "10"}},
                                 {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "20"}},
                             });
    }
};

std::string trial_heading() {
    return cashbook_heading() +
           joined({"  Trial Balance ", " NLNO DETAILS          ---dr---  ---cr---  ",
                   " ---- ---------------  --------- --------- ", " "});
}

std::string trial_totals(const std::string& amounts) {
    return joined({blanks(22) + " --------- --------- ", " Totals" + blanks(15) + amounts,
                   blanks(22) + " ========= ========= "});
}

// A receipt of 100.00 into cashbook 1 analysed to nominal 10 and a payment of 40.00 out of it
// analysed to nominal 20: 100.00 credit, 40.00 debit, the cashbook 60.00 debit.
TEST_F(TrialBalanceTest, BothTotalsAgree) {
    add_names();
    add_records("HOMECB", {entry("R1", "1", "10", "100", "0"), entry("C2", "1", "20", "0", "40")});
    options();
    run_report(&cashbook::report_trial_balance);
    std::string expected =
        trial_heading() +
        joined({"  10 Wages          " + blanks(12) + "    100.00",
                "  20 Rent           " + blanks(2) + "     40.00", "", " Bank/Cash Accounts",
                "   1 Current Acct   " + blanks(2) + "     60.00"}) +
        trial_totals("    100.00    100.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// Cashbook 2 paid more than it received: its balance stands in the credit column. Nominal 30
// received as much as it paid: its number and name with no amount. Nominal 40 and cashbook 2
// have no names record.
TEST_F(TrialBalanceTest, OverdrawnCashbookIsACreditAndAnEvenAccountHasNoAmount) {
    add_names();
    add_records("HOMECB", {entry("R1", "1", "10", "100", "0"), entry("C2", "2", "40", "0", "25"),
                           entry("R3", "1", "30", "10", "0"), entry("C4", "1", "30", "0", "10")});
    add_records("HOME3", {{{"ALLNAMES", "Even"}, {"NOMINAL_NO", "30"}}});
    options();
    run_report(&cashbook::report_trial_balance);
    std::string expected =
        trial_heading() +
        joined({"  10 Wages          " + blanks(12) + "    100.00", "  30 Even           ",
                "  Not found ???? ???" + blanks(2) + "     25.00", "", " Bank/Cash Accounts",
                "   1 Current Acct   " + blanks(2) + "    100.00",
                "  Not found ????     " + blanks(11) + "     25.00"}) +
        trial_totals("    125.00    125.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// The first cashbook starts its own row under "Bank/Cash Accounts", also when its number is the
// last nominal number; a balance below a cent counts as none.
TEST_F(TrialBalanceTest, FirstCashbookStartsItsOwnRow) {
    add_names();
    add_records("HOMECB", {entry("R1", "1", "1", "0.004", "0")});
    add_records("HOME3", {{{"ALLNAMES", "Sundries"}, {"NOMINAL_NO", "1"}}});
    options();
    run_report(&cashbook::report_trial_balance);
    std::string expected =
        trial_heading() +
        joined({"   1 Sundries       ", "", " Bank/Cash Accounts", "   1 Current Acct   "}) +
        trial_totals("      0.00      0.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// Cashbook 0 finds the first names record whose CASHB_NO is 0 (blank: one that names only a
// nominal account) and prints 0 with that name.
TEST_F(TrialBalanceTest, CashbookZeroTakesTheNameOfARecordWithoutACashbook) {
    add_names();
    add_records("HOMECB", {entry("R1", "0", "10", "100", "0")});
    options();
    run_report(&cashbook::report_trial_balance);
    std::string expected =
        trial_heading() +
        joined({"  10 Wages          " + blanks(12) + "    100.00", "", " Bank/Cash Accounts",
                "   0 Wages          " + blanks(2) + "    100.00"}) +
        trial_totals("    100.00    100.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(TrialBalanceTest, NoEntriesShowTheHeadingsAndZeroTotals) {
    options();
    run_report(&cashbook::report_trial_balance);
    std::string expected = trial_heading() + joined({"", " Bank/Cash Accounts"}) +
                           trial_totals("      0.00      0.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// line_count is 8 before the first entry; with a page of 8 the page ends once the first nominal
// line is completed and counted, before the second begins.
TEST_F(TrialBalanceTest, PagesEndBetweenWholeLines) {
    add_names();
    add_records("HOMECB", {entry("R1", "1", "10", "100", "0"), entry("C2", "1", "20", "0", "40")});
    options({{"PAGE", "8"}});
    run_report(&cashbook::report_trial_balance);
    std::string expected =
        trial_heading() + joined({"  10 Wages          " + blanks(12) + "    100.00"}) + "\f" +
        joined({"  20 Rent           " + blanks(2) + "     40.00", "", " Bank/Cash Accounts",
                "   1 Current Acct   " + blanks(2) + "     60.00"}) +
        trial_totals("    100.00    100.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

}  // namespace
