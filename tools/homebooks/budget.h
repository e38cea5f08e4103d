// The budget file of `homebooks report accounts|cashbook monthly --budget FILE`: plain text, one
// budget a line, `#` starting a comment that runs to the end of its line, blank lines ignored:
//
//   # the household's plan for 2024
//   nominal 200 monthly 250.00     # food, each month
//   nominal 260 yearly 494.40      # insurance, a twelfth of it each month
//
// The words "nominal", "monthly" and "yearly" in any case; N a nominal account (1-999 for
// accounts, 1-99 for cashbook), each budgeted once; AMOUNT money in pounds, with at most two
// decimals and no sign.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace homebooks {

struct BudgetLine {
    int nominal = 0;
    bool yearly = false;
    int64_t cents = 0;  // the amount a month, or a year
    int line = 0;       // where it is in the file
};

struct Budget {
    std::map<int, BudgetLine> by_nominal;
};

// Reads the budget file. False with one line in *errors for each fault of the file
// ("FILE: line N: what is wrong"), or for a file that cannot be read.
bool read_budget(const std::string& path, int highest_nominal, Budget* budget,
                 std::vector<std::string>* errors);

// The budget of `months` months that start `first` months after the first month of a period: a
// monthly budget's amount for each of them; a yearly budget a twelfth for each, rounded so that
// any twelve months from the first add up to the year's amount exactly.
int64_t budget_for(const BudgetLine& line, int first, int months);

}  // namespace homebooks
