// After a reconcile the programs' own reports agree with it: the accounts Statements and the
// cashbook's Outstanding Cheques & Receipts, run through `homebooks report`, list exactly the
// entries the command listed as outstanding, in the same order, and the journal export writes
// the entries it newly cleared with "*". On the demo books, with a December statement of book 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "tools/reconcile_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// An entry as both sides show it: reference, date (CCYY-MM-DD), details, amount in cents.
std::string entry_key(std::string ref, const std::string& date, std::string details, long cents) {
    auto trim = [](std::string text) {
        size_t end = text.find_last_not_of(' ');
        text.erase(end == std::string::npos ? 0 : end + 1);
        size_t begin = text.find_first_not_of(' ');
        return begin == std::string::npos ? std::string() : text.substr(begin);
    };
    return trim(ref) + " " + date + " " + trim(details) + " " + std::to_string(cents);
}

long cents_of(const std::string& amount) {
    std::string digits;
    for (char c : amount) {
        if (c != ',' && c != '.' && c != ' ') digits += c;
    }
    return std::stol(digits);
}

// "28 Nov 24" as "2024-11-28"; "" when the text is no such date.
std::string iso_of_report_date(const std::string& date) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (date.size() == 9 && date.substr(3, 3) == kMonths[m]) month = m + 1;
    }
    if (month == 0 || date[2] != ' ' || date[6] != ' ') return "";
    char text[16];
    std::snprintf(text, sizeof text, "20%s-%02d-%s", date.substr(7, 2).c_str(), month,
                  date.substr(0, 2).c_str());
    return text;
}

// The entries under the command's "outstanding in book 1 ..." heading: "  entry N DATE [REF]
// "DETAILS" AMOUNT".
std::vector<std::string> listed_by_command(const std::string& out) {
    std::vector<std::string> keys;
    bool inside = false;
    for (const std::string& line : test_support::text_lines(out)) {
        if (line.rfind("outstanding in book 1 ", 0) == 0) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.rfind("  entry ", 0) != 0) break;
        const size_t date_at = line.find(' ', 8) + 1;
        const size_t ref_at = date_at + 11;
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        const std::string ref = open > ref_at ? line.substr(ref_at, open - 1 - ref_at) : "";
        keys.push_back(entry_key(ref, line.substr(date_at, 10),
                                 line.substr(open + 1, close - open - 1),
                                 cents_of(line.substr(close + 2))));
    }
    return keys;
}

// The entry lines of the accounts Statements report for account 1: the date at column 1, the
// account at 11, the reference at 15, the details at 26, the debit at 45 and the credit at 55.
std::vector<std::string> listed_by_statements(const std::string& report) {
    std::vector<std::string> keys;
    for (std::string line : test_support::text_lines(report)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 65 || line.substr(11, 3) != "  1") continue;
        const std::string date = iso_of_report_date(line.substr(1, 9));
        if (date.empty()) continue;
        const long debit = cents_of(line.substr(45, 10));
        const long credit = cents_of(line.substr(55, 10));
        keys.push_back(entry_key(line.substr(15, 6), date, line.substr(26, 15), debit - credit));
    }
    return keys;
}

// The entry lines of the cashbook's Outstanding report for cashbook 1: the reference at column
// 1, the date at 8, the cashbook at 18, the details at 26, RECD at 42 and PAID at 52.
std::vector<std::string> listed_by_outstanding(const std::string& report) {
    std::vector<std::string> keys;
    for (std::string line : test_support::text_lines(report)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 62 || line.substr(17, 3) != " 1 ") continue;
        const std::string date = iso_of_report_date(line.substr(8, 9));
        if (date.empty()) continue;
        const long received = cents_of(line.substr(42, 10));
        const long paid = cents_of(line.substr(52, 10));
        keys.push_back(entry_key(line.substr(1, 6), date, line.substr(26, 15), received - paid));
    }
    return keys;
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
     &listed_by_statements,
     {"2024-12-20 * (CHQ120) Gas quarter", "2024-12-25 * (SAL120) Salary"}},
    {"cashbook",
     "outstanding",
     kCashbookDecember,
     &listed_by_outstanding,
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
    const std::vector<std::string> by_command = listed_by_command(reconciled.out);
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
