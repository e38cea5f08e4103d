// `homebooks export --journal --period P`: the journal of the period is the journal of books
// holding only the entries dated within it, with a heading line naming the period; the entries
// without a date of the calendar are in no period, so nothing is said of them.
#include <gtest/gtest.h>

#include <string>

#include "tools/period_books_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

class JournalPeriodTest : public TempDirTest {};

TEST_F(JournalPeriodTest, IsTheJournalOfTheEntriesOfThePeriod) {
    for (const char* program : {"accounts", "cashbook"}) {
        SCOPED_TRACE(program);
        TearDown();
        SetUp();
        init_demo_with_undated(program);
        RunResult whole = run_homebooks_in(".", {"export", "--journal"});
        EXPECT_NE(whole.err.find("2 entries have a blank or impossible date"), std::string::npos)
            << whole.err;
        for (const char* text : {"2024-Q1", "2024-06-15..", "..2024-02-10"}) {
            SCOPED_TRACE(text);
            const homebooks::Period period = period_of(text);
            copy_keeping_only(program, "inside", period);
            RunResult inside = run_homebooks_in("inside", {"export", "--journal"});
            RunResult given = run_homebooks_in(".", {"export", "--journal", "--period", text});
            EXPECT_EQ(given.exit_code, 0) << given.err;
            EXPECT_EQ(given.err, "");
            std::string expected = inside.out;
            expected.insert(expected.find('\n') + 1,
                            "; Only the entries dated " + period.text() + ".\n");
            EXPECT_EQ(given.out, expected);
            EXPECT_LT(given.out.size(), whole.out.size());
        }
    }
}

}  // namespace
}  // namespace tool_tests
