// The periods of `--period`: each form gives its first and last day, an entry's stored date is
// in it only when it is a day of the calendar within them, and a bad period is refused with one
// line saying why, by every command that takes one.
#include "tools/homebooks/period.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/period_books_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// An open end is an empty string: `2024-07..` has `to` as "", and its wording becomes "from
// 2024-07-01" in place of "A to B".
struct GoodPeriod {
    const char* text;
    const char* from;
    const char* to;
    const char* said;  // Period::text()
};

// Each side of a range may itself be a year, month, quarter or day. The start takes the first day
// of its form and the end takes the last, so `2023..2024-Q1` runs from 20230101 to 20240331. The
// two February rows pin the leap year: 29 days in 2024, 28 in 2023.
const GoodPeriod kGoodPeriods[] = {
    {"2024", "20240101", "20241231", "2024-01-01 to 2024-12-31"},
    {"2024-03", "20240301", "20240331", "2024-03-01 to 2024-03-31"},
    {"2024-02", "20240201", "20240229", "2024-02-01 to 2024-02-29"},
    {"2023-02", "20230201", "20230228", "2023-02-01 to 2023-02-28"},
    {"2024-Q1", "20240101", "20240331", "2024-01-01 to 2024-03-31"},
    {"2024-Q4", "20241001", "20241231", "2024-10-01 to 2024-12-31"},
    {"2024-03-15", "20240315", "20240315", "2024-03-15 to 2024-03-15"},
    {"2024-03-01..2024-05-31", "20240301", "20240531", "2024-03-01 to 2024-05-31"},
    {"..2024-06-30", "", "20240630", "up to 2024-06-30"},
    {"2024-07..", "20240701", "", "from 2024-07-01"},
    {"2024-03..2024-05", "20240301", "20240531", "2024-03-01 to 2024-05-31"},
    {"2023..2024-Q1", "20230101", "20240331", "2023-01-01 to 2024-03-31"},
    {"2024-03-01..2024-03-01", "20240301", "20240301", "2024-03-01 to 2024-03-01"},
    {"..2024", "", "20241231", "up to 2024-12-31"},
};

TEST(PeriodTest, EachFormGivesItsFirstAndLastDay) {
    for (const GoodPeriod& c : kGoodPeriods) {
        SCOPED_TRACE(c.text);
        homebooks::Period period;
        std::string error;
        // A form that does not parse ends the whole test, as its fields would mean nothing; a
        // wrong day fails only its own row and the loop goes on.
        ASSERT_TRUE(homebooks::parse_period(c.text, &period, &error)) << error;
        EXPECT_EQ(period.from, c.from);
        EXPECT_EQ(period.to, c.to);
        EXPECT_EQ(period.text(), c.said);
    }
}

struct BadPeriod {
    const char* text;
    const char* reason;  // after `--period "TEXT": `; a trailing "(" stands for the forms' list
};

// Order is judged on the days the two sides stand for, not on their text: `2024-Q2..2024-03`
// becomes 2024-04-01 to 2024-03-31 and is refused. Numbers are reported without leading zeros, so
// `2024-00` gives "month 0". Text of the wrong shape, such as a one-digit month or a trailing
// blank, gets the general "not a period" reason.
const BadPeriod kBadPeriods[] = {
    {"2024-13", "there is no month 13 (01 to 12)"},
    {"2024-00", "there is no month 0 (01 to 12)"},
    {"2024-02-30..", "February 2024 has no day 30"},
    {"2023-02-29", "February 2023 has no day 29"},
    {"2024-04-31..2024-05-01", "April 2024 has no day 31"},
    {"2024-05-01..2024-03-31", "its end 2024-03-31 comes before its start 2024-05-01"},
    {"2024-Q2..2024-03", "its end 2024-03-31 comes before its start 2024-04-01"},
    {"2024-Q5", "there is no quarter 5 (Q1 to Q4)"},
    {"2024-Q0", "there is no quarter 0 (Q1 to Q4)"},
    {"0000", "there is no year 0"},
    {"..", "a range needs a start, an end or both ("},
    {"", "not a period ("},
    {"24", "not a period ("},
    {"2024-3", "not a period ("},
    {"2024-03-1", "not a period ("},
    {"March", "not a period ("},
    {"2024 ", "not a period ("},
    {"2024-03-01...2024-04-01", "not a period ("},
    {"2024-03-01..2024-3", "not a period ("},
};

TEST(PeriodTest, BadPeriodsAreRefusedSayingWhy) {
    for (const BadPeriod& c : kBadPeriods) {
        SCOPED_TRACE(c.text);
        homebooks::Period period;
        std::string error;
        ASSERT_FALSE(homebooks::parse_period(c.text, &period, &error));
        std::string reason = c.reason;
        const std::string said = "--period \"" + std::string(c.text) + "\": ";
        // back() needs a non-empty string, so every row must carry a reason. "not a period (" has
        // the list of forms appended, which also closes its bracket; "there is no month 13 (01 to
        // 12)" ends in ")" and is compared as it stands.
        if (reason.back() == '(') {
            reason +=
                "a period is a year, month, quarter or day, or a range of them: 2024, "
                "2024-03, 2024-Q1, 2024-03-01..2024-05-31, ..2024-06-30, 2024-07..)";
        }
        EXPECT_EQ(error, said + reason);
    }
}

TEST(PeriodTest, OnlyDaysOfTheCalendarWithinItAreInIt) {
    // With no first day, this period has no lower limit, so 19000101 is in it.
    const homebooks::Period first_half = period_of("..2024-06-30");
    const homebooks::Period march = period_of("2024-03");
    struct Case {
        const char* stored;
        bool in_first_half;
        bool in_march;
    };
    // Comparing text with the limits is not enough: "20240230" and "00000000" both sort before
    // 20240630, yet are refused because no such day exists. Blank and partly blank dates are in
    // neither period.
    const Case cases[] = {
        {"20240301", true, true},   {"20240331", true, true},   {"20240229", true, false},
        {"20240401", true, false},  {"20240630", true, false},  {"20240701", false, false},
        {"19000101", true, false},  {"        ", false, false}, {"20240230", false, false},
        {"2024031 ", false, false}, {"00000000", false, false}, {"20241301", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(first_half.contains(c.stored), c.in_first_half);
        EXPECT_EQ(march.contains(c.stored), c.in_march);
    }
}

class PeriodRefusalTest : public TempDirTest {};

// Every command that takes a period refuses a bad one before it reads the books: one line,
// nothing printed, exit 1.
TEST_F(PeriodRefusalTest, EveryCommandRefusesABadPeriodWithOneLine) {
    // Demo books are made first, so a refusal cannot be put down to missing accounts books.
    RunResult made = run_homebooks({"init", "accounts", "--demo"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::vector<std::vector<std::string>> commands = {
        {"report", "accounts", "trial-balance", "--period", "2024-13"},
        {"report", "accounts", "monthly", "--period", "2024-13"},
        {"export", "--journal", "--period", "2024-13"},
        {"export", "--journal", "accounts", "--period", "2024-13"},
    };
    for (const auto& command : commands) {
        // Indexes 1 and 2 mean a command added to the list needs at least three words.
        SCOPED_TRACE(command[1] + " " + command[2]);
        RunResult r = run_homebooks(command);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "homebooks: --period \"2024-13\": there is no month 13 (01 to 12)\n");
    }
    // With nothing after `--period` there is no text to quote, so the message gives an example
    // instead.
    RunResult missing = run_homebooks({"report", "accounts", "trial-balance", "--period"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "homebooks: --period needs a period, such as 2024-03\n");
}

}  // namespace
}  // namespace tool_tests
