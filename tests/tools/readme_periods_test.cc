// The README's section on periods, the monthly table and budgets shows what the tool prints:
// each of its blocks that starts with "$ homebooks ..." is run on the cashbook demo books (with
// the budget file of the section's block of budget lines, and the date and time of its report
// pinned) and must print the block's other lines (its first lines, when the block ends in
// "..."), carriage returns and form feeds aside.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/readme_sections.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string without(const std::string& text, const std::string& bytes) {
    std::string out;
    for (char c : text) {
        if (bytes.find(c) == std::string::npos) out += c;
    }
    return out;
}

class ReadmePeriodsTest : public TempDirTest {};

TEST_F(ReadmePeriodsTest, ItsExamplesPrintWhatTheySay) {
    RunResult made = run_homebooks({"init", "cashbook", "--demo"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const auto blocks =
        test_support::fenced_blocks(test_support::readme_section("## Periods, months side by"));
    int commands = 0;
    bool budget_written = false;
    for (const std::vector<std::string>& block : blocks) {
        ASSERT_FALSE(block.empty());
        if (block[0].rfind("$ homebooks ", 0) != 0) {
            // The budget file of the section.
            std::string text;
            for (const std::string& line : block) text += line + "\n";
            ASSERT_NE(text.find("nominal "), std::string::npos) << text;
            write_file("plan.budget", text);
            budget_written = true;
            continue;
        }
        SCOPED_TRACE(block[0]);
        std::vector<std::string> args = words_of(block[0].substr(2));
        args.erase(args.begin());
        ::setenv("HOMEBOOKS_CLOCK", "2025-01-06 10:00:00", 1);
        RunResult r = run_homebooks(args);
        ::unsetenv("HOMEBOOKS_CLOCK");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::vector<std::string> printed = test_support::text_lines(without(r.out, "\r\f"));
        std::vector<std::string> shown(block.begin() + 1, block.end());
        if (!shown.empty() && shown.back() == "...") {
            shown.pop_back();
            ASSERT_GE(printed.size(), shown.size());
            printed.resize(shown.size());
        }
        EXPECT_EQ(printed, shown);
        ++commands;
    }
    EXPECT_EQ(commands, 4);
    EXPECT_TRUE(budget_written);
}

}  // namespace
}  // namespace tool_tests
