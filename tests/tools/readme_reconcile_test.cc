// README's worked example of "Reconciling with the bank", followed literally on the demo books:
// its statement and rules written as the README shows them, its command run, and what the
// command says compared with the README's own blocks, line for line. A change of the command's
// words or of the demo books that leaves the README behind fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

const char kSection[] = "## Reconciling with the bank";

std::vector<std::string> readme_section() {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line :
         test_support::file_lines(std::string(HOMEBOOKS_SOURCE_DIR) + "/README.md")) {
        if (line.rfind("## ", 0) == 0) {
            if (inside) break;
            inside = line == kSection;
            continue;
        }
        if (inside) section.push_back(line);
    }
    return section;
}

// The section's indented blocks (four blanks), each as text with its lines' ends; a blank line
// inside a block belongs to it.
std::vector<std::string> indented_blocks(const std::vector<std::string>& section) {
    std::vector<std::string> blocks;
    bool inside = false;
    for (size_t i = 0; i < section.size(); ++i) {
        const std::string& line = section[i];
        if (line.rfind("    ", 0) == 0) {
            if (!inside) blocks.emplace_back();
            inside = true;
            blocks.back() += line.substr(4) + "\n";
        } else if (!(inside && line.empty() && i + 1 < section.size() &&
                     section[i + 1].rfind("    ", 0) == 0)) {
            inside = false;
        } else {
            blocks.back() += "\n";
        }
    }
    return blocks;
}

// The words of the section's first `homebooks reconcile ...` in backquotes, after "homebooks".
std::vector<std::string> reconcile_command(const std::vector<std::string>& section) {
    for (const std::string& line : section) {
        if (line.rfind("`homebooks reconcile cashbook", 0) != 0) continue;
        const std::string command = line.substr(1, line.find('`', 1) - 1);
        std::vector<std::string> words;
        size_t start = 0;
        for (size_t end; (end = command.find(' ', start)) != std::string::npos; start = end + 1) {
            words.push_back(command.substr(start, end - start));
        }
        words.push_back(command.substr(start));
        return std::vector<std::string>(words.begin() + 1, words.end());
    }
    return {};
}

std::string last_lines(const std::string& text, size_t n) {
    std::vector<std::string> lines = test_support::text_lines(text);
    std::string out;
    for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) {
        out += lines[i] + "\n";
    }
    return out;
}

using ReadmeReconcileTest = TempDirTest;

TEST_F(ReadmeReconcileTest, TheWorkedExampleSaysWhatTheReadmeShows) {
    const std::vector<std::string> section = readme_section();
    const std::vector<std::string> blocks = indented_blocks(section);
    ASSERT_EQ(blocks.size(), 4u) << "the statement, the rules, the run, the run with --add-missing";
    const std::vector<std::string> command = reconcile_command(section);
    ASSERT_FALSE(command.empty());
    ASSERT_EQ(run_homebooks({"init", "cashbook", "--demo"}).exit_code, 0);
    write_file("december.csv", blocks[0]);
    write_file("northern.rules", blocks[1]);

    RunResult first = run_homebooks(command);
    EXPECT_EQ(first.exit_code, 3) << first.err;
    EXPECT_EQ(first.out, blocks[2]);

    std::vector<std::string> adding = command;
    adding.push_back("--add-missing");
    RunResult second = run_homebooks(adding);
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(last_lines(second.out, test_support::text_lines(blocks[3]).size()), blocks[3]);
}

}  // namespace
}  // namespace tool_tests
