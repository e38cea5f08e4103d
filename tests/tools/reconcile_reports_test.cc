// After a reconcile the programs' own reports agree with it: the accounts Statements and the
// cashbook's Outstanding Cheques & Receipts, run through `homebooks report`, list exactly the
// entries the command listed as outstanding, in the same order, and the journal export writes
// the entries it newly cleared with "*". On the demo books, with a December statement of book 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/outstanding_listing.h"
#include "tools/reconcile_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

std::vector<std::string> statements_of_book_1(const std::string& report) {
    return test_support::listed_by_statements(report);
}

std::vector<std::string> outstanding_of_book_1(const std::string& report) {
    return test_support::listed_by_outstanding(report);
}

struct ReportCase {
    const char* program;
    const char* report;
    const char* statement;
    std::vector<std::string> (*listed_by_report)(const std::string&);
    std::vector<std::string> cleared;  // journal lines the reconcile gives "*"
};

const char kRules[] = "date=1 format=DD/MM/YYYY description=2 amount=3 reference=4\nsuspense 0\n";

// Accounts: December is outstanding in the demo books; the bank cleared all but the last petrol
// and the cinema.
const char kAccountsDecember[] =
    "01/12/2024,COUNCIL TAX,-142.00,\n"
    "01/12/2024,WATER RATES,-38.50,\n"
    "02/12/2024,CASH,-300.00,\n"
    "03/12/2024,RENT PAID IN,400.00,\n"
    "05/12/2024,CAR INSURANCE,-41.20,\n"
    "12/12/2024,SHELL,-52.71,\n"
    "16/12/2024,NORTHERN POWER,-87.28,\n"
    "23/12/2024,CHEQUE,-211.05,120\n"
    "27/12/2024,SALARY,2150.54,\n"
    "31/12/2024,CHARGES,-5.00,\n";

// Cashbook: December up to the 20th is cleared in the demo books; the bank now clears the gas
// cheque and the salary, not the savings transfer, the cinema or November's plumber.
const char kCashbookDecember[] =
    "01/12/2024,COUNCIL TAX,-142.00,\n"
    "23/12/2024,CHEQUE,-211.05,000120\n"
    "25/12/2024,SALARY,2150.54,\n"
    "31/12/2024,CHARGES,-5.00,\n";

const ReportCase kReports[] = {
    {"accounts",
     "statements",
     kAccountsDecember,
     &statements_of_book_1,
     {"2024-12-20 * (CHQ120) Gas quarter", "2024-12-25 * (SAL120) Salary"}},
    {"cashbook",
     "outstanding",
     kCashbookDecember,
     &outstanding_of_book_1,
     {"2024-12-20 * (CHQ120) Gas quarter", "2024-12-25 * (SAL120) Salary"}},
};

class ReconcileReportsTest : public TempDirTest,
                             public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReconcileReportsTest, TheProgramsReportListsWhatTheCommandLeftOutstanding) {
    const ReportCase& c = GetParam();
    ASSERT_EQ(run_homebooks({"init", c.program, "--demo"}).exit_code, 0);
    write_file("bank.rules", kRules);
    write_file("december.csv", c.statement);
    const std::string journal_before = run_homebooks({"export", "--journal"}).out;
    for (const std::string& line : c.cleared) {
        EXPECT_EQ(journal_before.find(line), std::string::npos) << line;
    }

    RunResult reconciled = run_reconcile(c.program, "1", "december.csv", "12",
                                         {"--rules", "bank.rules", "--closing", "0"});
    ASSERT_EQ(reconciled.exit_code, 3) << reconciled.err;
    const std::vector<std::string> by_command = test_support::listed_by_reconcile(reconciled.out);
    ASSERT_FALSE(by_command.empty()) << reconciled.out;
    RunResult report = run_homebooks({"report", c.program, c.report, "--from", "1", "--to", "1"});
    ASSERT_EQ(report.exit_code, 0) << report.err;
    EXPECT_EQ(c.listed_by_report(report.out), by_command) << report.out << reconciled.out;

    const std::string journal_after = run_homebooks({"export", "--journal"}).out;
    for (const std::string& line : c.cleared) {
        EXPECT_NE(journal_after.find(line + "\n"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, ReconcileReportsTest, ::testing::ValuesIn(kReports),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace tool_tests
