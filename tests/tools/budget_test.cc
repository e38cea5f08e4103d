// Budgets: the budget file's lines of each kind are read, each fault is named with its line
// (all of them, and nothing printed); a yearly budget counts a twelfth a month that adds up to
// the year; the monthly table shows each budgeted nominal's budget, actual, difference and
// percentage, and the nominals without a budget once each.
#include "tools/homebooks/budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/homebooks/csv.h"
#include "tools/period_books_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// Exercises budgets at three levels: read_budget on small files written in the test's temporary
// directory, budget_for on lines built by hand, and the report command given --budget. A budget
// read without fault is a map from nominal to its line, and budget_for turns such a line into the
// share for a run of months, which the monthly table then sets against the entries. Amounts are
// whole cents throughout, so 62.5 in a file is 6250 in a BudgetLine. The file tests must write
// their budget file before they read it or run the command, because both find it by its relative
// name.
class BudgetTest : public TempDirTest {};

// Covers the freedom a line has: leading and repeated blanks, a trailing comment, keywords in any
// case, a carriage return at the end and an amount with one decimal.
TEST_F(BudgetTest, EachKindOfLineIsRead) {
    write_file("plan.budget",
               "# The household's plan\n"
               "\n"
               "nominal 200 monthly 250\n"
               "   nominal   210   monthly   62.5   # fuel\n"
               "NOMINAL 260 Yearly 494.40\r\n"
               "nominal 999 yearly 0.05\n"
               "\t# a comment after a tab\n");
    homebooks::Budget budget;
    std::vector<std::string> errors;
    // The second argument is the highest nominal allowed, and nominal 999 in the file sits exactly
    // on it, so the limit itself must be accepted.
    ASSERT_TRUE(homebooks::read_budget("plan.budget", 999, &budget, &errors));
    EXPECT_TRUE(errors.empty());
    struct Expected {
        int nominal;
        bool yearly;
        int64_t cents;
        int line;
    };
    // Lines are counted as they stand in the file, comments and blank ones included: the first
    // nominal follows a comment and an empty line, so its line is 3.
    const Expected expected[] = {
        {200, false, 25000, 3}, {210, false, 6250, 4}, {260, true, 49440, 5}, {999, true, 5, 6}};
    ASSERT_EQ(budget.by_nominal.size(), 4u);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.nominal);
        const homebooks::BudgetLine& line = budget.by_nominal.at(e.nominal);
        EXPECT_EQ(line.yearly, e.yearly);
        EXPECT_EQ(line.cents, e.cents);
        EXPECT_EQ(line.line, e.line);
    }
}

TEST_F(BudgetTest, EveryFaultIsNamedWithItsLine) {
    write_file("bad.budget",
               "nominal 10 monthly 250\n"
               "nominl 11 monthly 20\n"
               "nominal 11 monthly\n"
               "nominal 11 monthly 20 more\n"
               "nominal 0 monthly 20\n"
               "nominal 100 monthly 20\n"
               "nominal x1 monthly 20\n"
               "nominal 12 weekly 20\n"
               "nominal 13 monthly -20\n"
               "nominal 14 monthly 12.345\n"
               "nominal 15 monthly 1,000\n"
               "nominal 16 monthly 1234567890\n"
               "nominal 17 yearly .50\n"
               "nominal 18 yearly 5.\n"
               "nominal 10 yearly 100   # again\n"
               "nominal 19 monthly 20\n");
    homebooks::Budget budget;
    std::vector<std::string> errors;
    EXPECT_FALSE(homebooks::read_budget("bad.budget", 99, &budget, &errors));
    const std::string shape =
        "a budget line is \"nominal N monthly AMOUNT\" or \"nominal N yearly AMOUNT\"";
    const std::vector<std::string> expected = {
        "bad.budget: line 2: \"nominl\" is not a budget line (" + shape + ")",
        "bad.budget: line 3: " + shape,
        "bad.budget: line 4: " + shape,
        "bad.budget: line 5: the nominal must be a number from 1 to 99, not \"0\"",
        "bad.budget: line 6: the nominal must be a number from 1 to 99, not \"100\"",
        "bad.budget: line 7: the nominal must be a number from 1 to 99, not \"x1\"",
        "bad.budget: line 8: \"weekly\": a budget is monthly or yearly",
        "bad.budget: line 9: \"-20\" is not an amount (such as 250 or 62.50)",
        "bad.budget: line 10: \"12.345\" is not an amount (such as 250 or 62.50)",
        "bad.budget: line 11: \"1,000\" is not an amount (such as 250 or 62.50)",
        "bad.budget: line 12: \"1234567890\" is not an amount (such as 250 or 62.50)",
        "bad.budget: line 13: \".50\" is not an amount (such as 250 or 62.50)",
        "bad.budget: line 14: \"5.\" is not an amount (such as 250 or 62.50)",
        "bad.budget: line 15: nominal 10 has a budget already (line 1)",
    };
    EXPECT_EQ(errors, expected);
    // One fault anywhere empties the result: nominals 10 and 19 were read correctly, yet a caller
    // gets no partial budget.
    EXPECT_TRUE(budget.by_nominal.empty());
}

TEST(BudgetShares, AYearlyBudgetCountsATwelfthAMonthThatAddsUpToTheYear) {
    const homebooks::BudgetLine yearly{1, true, 10000, 1};  // 100.00 a year
    const homebooks::BudgetLine monthly{2, false, 2550, 2};
    int64_t year = 0;
    std::vector<int64_t> months;
    for (int m = 0; m < 12; ++m) {
        // The second argument is the month counted from 0 and the third is how many months to add
        // up from there.
        months.push_back(homebooks::budget_for(yearly, m, 1));
        year += months.back();
    }
    // 10000 / 12 is 833.33, so twelve equal shares of 833 would lose 4 cents. These figures are
    // the steps between rounded running totals: 833, 1667, 2500, 3333 and so on give 833, 834,
    // 833, 833.
    EXPECT_EQ(months,
              (std::vector<int64_t>{833, 834, 833, 833, 834, 833, 833, 834, 833, 833, 834, 833}));
    EXPECT_EQ(year, 10000);
    // The same as the first three months above: 833 + 834 + 833.
    EXPECT_EQ(homebooks::budget_for(yearly, 0, 3), 2500);
    // Starting at month 5 the run passes the end of the year, and the shares must still come to
    // exactly one year.
    EXPECT_EQ(homebooks::budget_for(yearly, 5, 12), 10000);  // any twelve months
    EXPECT_EQ(homebooks::budget_for(yearly, 0, 24), 20000);
    // A monthly budget is simply multiplied, 3 x 2550, whatever month it starts in.
    EXPECT_EQ(homebooks::budget_for(monthly, 4, 3), 7650);
}

// The cashbook demo's first quarter against a budget of each kind, one of them for a nominal
// without entries.
TEST_F(BudgetTest, TheTableShowsBudgetActualDifferenceAndPercentage) {
    init_demo_with_undated("cashbook");
    write_file("plan.budget",
               "nominal 10 monthly 250     # food\n"
               "nominal 16 yearly 494.40   # insurance\n"
               "nominal 1 monthly 2150\n"
               "nominal 40 yearly 120\n");
    RunResult r = run_homebooks_in(".", {"report", "cashbook", "monthly", "--period", "2024-Q1",
                                         "--budget", "plan.budget", "--csv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<homebooks::CsvRecord> records;
    std::string error;
    ASSERT_TRUE(homebooks::split_csv(r.out, ',', 1, &records, &error)) << error;
    std::vector<std::string> rows;
    for (const homebooks::CsvRecord& record : records) {
        std::string row;
        // The comma is left out only while the row is still empty. Each expected row begins with
        // its group, so empty fields further on, such as nominal 40's missing name, keep their
        // comma.
        for (const std::string& field : record.fields) row += (row.empty() ? "" : ",") + field;
        rows.push_back(row);
    }
    // Within a group the budgeted nominals come first with four rows each, then the others with
    // one. Difference is actual less budget for income and expenses alike: Food in January is
    // 255.58 - 250.00 = 5.58 and 255.58 / 250.00 = 102.2 percent. Salary in March, 2149.01 of
    // 2150.00, is 99.95 percent and rounds up to 100.0. Percent rows have no average, and balance
    // rows have neither total nor average.
    const std::vector<std::string> expected = {
        "group,number,name,figure,2024-01,2024-02,2024-03,total,average",
        "income,1,Salary,budget,2150.00,2150.00,2150.00,6450.00,2150.00",
        "income,1,Salary,actual,2148.67,2148.84,2149.01,6446.52,2148.84",
        "income,1,Salary,difference,-1.33,-1.16,-0.99,-3.48,-1.16",
        "income,1,Salary,percent,99.9,99.9,100.0,99.9,",
        "income,3,Child Benefit,not budgeted,102.40,102.40,102.40,307.20,102.40",
        "income,30,Brought Forward,not budgeted,3650.00,0.00,0.00,3650.00,1216.67",
        "expenses,10,Food,budget,250.00,250.00,250.00,750.00,250.00",
        "expenses,10,Food,actual,255.58,257.96,260.34,773.88,257.96",
        "expenses,10,Food,difference,5.58,7.96,10.34,23.88,7.96",
        "expenses,10,Food,percent,102.2,103.2,104.1,103.2,",
        "expenses,16,Insurance,budget,41.20,41.20,41.20,123.60,41.20",
        "expenses,16,Insurance,actual,41.20,41.20,41.20,123.60,41.20",
        "expenses,16,Insurance,difference,0.00,0.00,0.00,0.00,0.00",
        "expenses,16,Insurance,percent,100.0,100.0,100.0,100.0,",
        "expenses,40,,budget,10.00,10.00,10.00,30.00,10.00",
        "expenses,40,,actual,0.00,0.00,0.00,0.00,0.00",
        "expenses,40,,difference,-10.00,-10.00,-10.00,-30.00,-10.00",
        "expenses,40,,percent,0.0,0.0,0.0,0.0,",
        "expenses,11,Fuel,not budgeted,51.01,51.52,52.03,154.56,51.52",
        "expenses,12,Electricity,not budgeted,85.75,86.60,87.45,259.80,86.60",
        "expenses,13,Gas,not budgeted,0.00,0.00,212.07,212.07,70.69",
        "expenses,14,Council Tax,not budgeted,142.00,142.00,142.00,426.00,142.00",
        "expenses,15,Water,not budgeted,38.50,38.50,38.50,115.50,38.50",
        "expenses,17,Clothing,not budgeted,74.52,0.00,0.00,74.52,24.84",
        "expenses,18,Leisure,not budgeted,23.86,25.22,22.67,71.75,23.92",
        "expenses,19,Repairs,not budgeted,15.00,15.00,15.00,45.00,15.00",
        "expenses,20,Transfers,not budgeted,0.00,0.00,0.00,0.00,0.00",
        "balance,1,Bank Current,balance,2644.23,4110.43,5365.92,,",
        "balance,2,Cash,balance,29.42,56.46,81.12,,",
        "balance,3,Savings,balance,2500.00,2600.00,2700.00,,",
    };
    EXPECT_EQ(rows, expected);
}

// A budget file with faults stops the command before it reads the books: every fault on
// standard error, nothing on standard output, exit 1.
TEST_F(BudgetTest, AFaultyFilePrintsNothing) {
    init_demo_with_undated("accounts");
    write_file("plan.budget", "nominal 200 monthly 250\nnominal 1000 monthly 5\nbudget 3\n");
    RunResult r =
        run_homebooks_in(".", {"report", "accounts", "monthly", "--budget", "plan.budget"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    // The messages are those read_budget returns, each with the program's name in front, in the
    // order of the file's lines.
    EXPECT_EQ(r.err,
              "homebooks: plan.budget: line 2: the nominal must be a number from 1 to 999, not "
              "\"1000\"\n"
              "homebooks: plan.budget: line 3: \"budget\" is not a budget line (a budget line is "
              "\"nominal N monthly AMOUNT\" or \"nominal N yearly AMOUNT\")\n");
}

}  // namespace
}  // namespace tool_tests
