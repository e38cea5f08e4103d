// Account Balances over a small set of names and entries, printed and on the screen.
#include "support/report_books.h"
#include "toolkit/keys.h"

namespace accounts_test {
namespace {

using test_support::printed;
using test_support::spelled;

std::string blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// Printed lines joined by carriage return and line feed.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\r\n" + line;
    return out;
}

class ReportBalancesTest : public test_support::ReportTest {
  protected:
    void add_books() {
        add_records("HOME33", {
                                  {{"ALLNAMES", "Bank"}, {"ACCOUNT", "1"}},
                                  {{"ALLNAMES", "Smith"}, {"ACCOUNT", "101"}},
                                  {{"ALLNAMES", "Brown"}, {"ACCOUNT", "102"}},
                                  {{"ALLNAMES", "Jones"}, {"ACCOUNT", "500"}},
                              });
        add_records("HOMEACC2", {
                                    {{"ACC_NO", "1"}, {"NETRECD", "100"}, {"REC", "0"}},
                                    {{"ACC_NO", "600"}, {"NETRECD", "5"}, {"REC", "-1"}},
                                    {{"ACC_NO", "1"}, {"NETPAID", "30"}, {"REC", "3"}},
                                    {{"ACC_NO", "101"}, {"NETRECD", "50"}, {"REC", "2"}},
                                    {{"ACC_NO", "102"}, {"NETRECD", "0.10"}, {"REC", "1"}},
                                    {{"ACC_NO", "500"}, {"NETPAID", "40"}},
                                    {{"ACC_NO", "101"}, {"NETPAID", "20"}, {"REC", "2"}},
                                    {{"ACC_NO", "102"}, {"NETRECD", "0.20"}, {"REC", "1"}},
                                    {{"ACC_NO", "102"}, {"NETPAID", "0.30"}, {"REC", "1"}},
                                });
    }
    void run_balances(const std::vector<int>& report_keys) { run_report('3', report_keys); }
};

const std::string kHeading = test_support::pinned_heading();

std::string group_heading() {
    return joined({" Account Balances",
                   " A/c   DETAILS                 --RECD--  --PAID--   BALANCE  RECONCILED?",
                   " ---- --------------------     --------- --------- --------- -----------"});
}

std::string group_totals(const std::string& figures) {
    return joined({blanks(30) + " --------- --------- ---------", " Totals" + blanks(23) + figures,
                   blanks(30) + "---------- --------- ---------"});
}

std::string report_tail(const std::string& grand) {
    return "\r\n" +
           joined({blanks(30) + "---------- --------- ---------",
                   " Grand Totals" + blanks(17) + grand,
                   blanks(30) + "========== ========= =========",
                   " The RECONCILED? column shows the difference between reconciled items.",
                   " If amount is more than 0.00 PRINT ACCOUNT HISTORY on the Account No",
                   " Find ERROR and reallocate reconciled items from browse entry screens."});
}

// The groups by account number (500 among the purchases), RECONCILED?
// only above 99 and only beyond a cent (0.10 + 0.20 - 0.30 is none), REC -1 counted as
// reconciled, a missing name, and one form feed at the end.
TEST_F(ReportBalancesTest, PrintsTheThreeGroupsAndGrandTotals) {
    add_books();
    test_support::set_options({{"REPTYPE", "1"}, {"PAGE", "60"}, {"YOURN", "A & B Henderson"}});
    run_balances({});
    std::string expected =
        std::string(kHeading) + group_heading() +
        joined({" ", "   1 Bank           " + blanks(10) + "    100.00     30.00     70.00"}) +
        group_totals("    100.00     30.00     70.00") + group_heading() +
        joined({" 101 Smith          " + blanks(10) + "     50.00     20.00     30.00       30.00",
                " 102 Brown          " + blanks(10) + "      0.30      0.30      0.00"}) +
        group_totals("     50.30     20.30     30.00") + group_heading() +
        joined({" 500 Jones          " + blanks(10) + "      0.00     40.00    -40.00",
                " Account not found" + blanks(12) + "      5.00      0.00      5.00        5.00"}) +
        group_totals("      5.00     40.00    -35.00") +
        report_tail("    155.30     90.30     65.00") + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(ReportBalancesTest, EmptyEntriesGiveThreeHeadingsWithZeroTotals) {
    test_support::set_options({{"REPTYPE", "1"}, {"PAGE", "60"}, {"YOURN", "A & B Henderson"}});
    run_balances({});
    std::string zeros = "      0.00      0.00      0.00";
    std::string expected = std::string(kHeading) + group_heading() + group_totals(zeros) +
                           group_heading() + group_totals(zeros) + group_heading() +
                           group_totals(zeros) + report_tail(zeros) + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// On the screen: a pause after each group's totals, then the closing prompt.
TEST_F(ReportBalancesTest, OnTheScreenEachGroupEndsWithAPause) {
    add_books();
    test_support::set_options({{"REPTYPE", "0"}, {"PAGE", "60"}});
    int pauses = 0;
    screen.set_on_read([&] {
        if (screen_has("Press a key to continue")) ++pauses;
    });
    run_balances({'a', 'b', 'c', 'd'});
    EXPECT_EQ(pauses, 3 + 1);  // the last group's pause is still on the screen at the end
    EXPECT_TRUE(printed().empty());
}

// A page check between accounts only: with a small page the name and the amounts of an account
// stay on one line, whatever the page length.
TEST_F(ReportBalancesTest, APageEndNeverSplitsAnAccountLine) {
    add_books();
    test_support::set_options({{"REPTYPE", "1"}, {"PAGE", "0"}, {"YOURN", "A & B Henderson"}});
    run_balances({});
    EXPECT_NE(printed().find("   1 Bank           " + blanks(10) + "    100.00"), std::string::npos)
        << spelled(printed());
    EXPECT_NE(printed().find(" 500 Jones          " + blanks(10) + "      0.00     40.00"),
              std::string::npos)
        << spelled(printed());
    EXPECT_EQ(printed().find("\f\f"), std::string::npos);
}

}  // namespace
}  // namespace accounts_test
