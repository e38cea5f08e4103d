// The manual pages of docs/: each renders with groff and man without a warning, has the
// sections a reader looks for, and documents the environment the programs read; homebooks(1)
// names every command, option and report `homebooks --help` and `homebooks report --help` list,
// and no other. A check of that agreement that could not fail would prove nothing, so the
// comparison is also run on help and page texts changed on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "docs/help_and_page.h"
#include "support/files.h"

namespace docs_tests {
namespace {

using test_support::command_output;
using test_support::shell_quoted;

const std::string kSource = HOMEBOOKS_SOURCE_DIR;
const std::string kHomebooks = std::string(HOMEBOOKS_BIN_DIR) + "/homebooks";

std::string source_page(const std::string& page) {
    return kSource + "/docs/" + page + ".1";
}

// The page as the build compresses it for installing.
std::string built_page(const std::string& page) {
    return std::string(HOMEBOOKS_BIN_DIR) + "/../docs/man1/" + page + ".1.gz";
}

bool on_path(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> page_lines(const std::string& page) {
    return test_support::file_lines(source_page(page));
}

// The text of each ".SH" section of a page, by its title.
std::map<std::string, std::string> sections(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> by_title;
    std::string title;
    for (const std::string& line : lines) {
        if (line.rfind(".SH ", 0) == 0) {
            title = line.substr(4);
            if (title.size() >= 2 && title.front() == '"')
                title = title.substr(1, title.size() - 2);
            by_title[title];
        } else if (!title.empty()) {
            by_title[title] += line + "\n";
        }
    }
    return by_title;
}

std::string joined_lines(const std::vector<std::string>& sentences) {
    std::string text;
    for (const std::string& sentence : sentences) text += "  " + sentence + "\n";
    return text;
}

const char* const kPages[] = {"accounts", "cashbook", "homebooks"};

class ManualPage : public ::testing::TestWithParam<const char*> {};

TEST_P(ManualPage, RendersWithoutWarnings) {
    if (!on_path("groff") || !on_path("man")) GTEST_SKIP() << "groff or man is not installed";
    const std::string page = GetParam();
    // -ww: every warning groff knows; -z: the output itself is not wanted, only what it says.
    std::string groff_says =
        command_output("groff -man -Tutf8 -ww -z " + shell_quoted(source_page(page)) + " 2>&1");
    EXPECT_EQ(groff_says, "") << page << ".1";

    // The installed form: what `man` shows of the compressed page.
    ASSERT_TRUE(std::filesystem::exists(built_page(page))) << built_page(page);
    const std::string errors = ::testing::TempDir() + "/man-errors-" + page;
    std::string shown =
        command_output("MANWIDTH=80 MANPAGER=cat man --warnings -l " +
                       shell_quoted(built_page(page)) + " 2>" + shell_quoted(errors));
    EXPECT_EQ(test_support::file_lines(errors), std::vector<std::string>{}) << page;
    std::string upper = page;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_EQ(shown.rfind(upper + "(1)", 0), 0u) << shown.substr(0, 200);
    EXPECT_NE(shown.find("\nNAME\n       " + page + " "), std::string::npos) << shown;
    // whatis and apropos read the NAME line.
    EXPECT_NE(
        command_output("lexgrog " + shell_quoted(built_page(page))).find(": \"" + page + " - "),
        std::string::npos);
}

TEST_P(ManualPage, HasTheSectionsAndTheEnvironment) {
    const std::string page = GetParam();
    std::map<std::string, std::string> by_title = sections(page_lines(page));
    for (const char* title : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "ENVIRONMENT",
                              "FILES", "EXAMPLES", "SEE ALSO"}) {
        EXPECT_TRUE(by_title.count(title)) << page << ".1 has no section " << title;
    }
    for (const char* variable : {"HOMEBOOKS_DIR", "HOMEBOOKS_PRINTER", "HOMEBOOKS_CLOCK"}) {
        EXPECT_NE(by_title["ENVIRONMENT"].find(".B " + std::string(variable) + "\n"),
                  std::string::npos)
            << page << ".1 has no entry for " << variable << " in ENVIRONMENT";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ManualPage, ::testing::ValuesIn(kPages));

// Every HOMEBOOKS_ variable the code reads with getenv has its entry in ENVIRONMENT of each
// page, so that one added later is documented.
TEST(ManualPages, DocumentEveryVariableTheCodeReads) {
    std::set<std::string> read;
    const std::string call = "getenv(\"HOMEBOOKS_";
    for (const char* folder :
         {"tables", "toolkit", "books", "reports", "accounts", "cashbook", "tools"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(kSource + "/" + folder)) {
            if (!entry.is_regular_file()) continue;
            for (const std::string& line : test_support::file_lines(entry.path().string())) {
                size_t at = line.find(call);
                if (at == std::string::npos) continue;
                size_t name = at + call.size() - std::string("HOMEBOOKS_").size();
                read.insert(line.substr(name, line.find('"', name) - name));
            }
        }
    }
    EXPECT_TRUE(read.count("HOMEBOOKS_PRINTER")) << "the search for getenv finds nothing";
    for (const char* page : kPages) {
        std::string environment = sections(page_lines(page))["ENVIRONMENT"];
        for (const std::string& variable : read) {
            EXPECT_NE(environment.find(".B " + variable + "\n"), std::string::npos)
                << "the code reads " << variable << ", which ENVIRONMENT of " << page
                << "(1) (docs/" << page << ".1) does not describe";
        }
    }
}

struct Texts {
    std::string help;
    std::string report_help;
    std::vector<std::string> page;
};

Texts real_texts() {
    return {command_output(shell_quoted(kHomebooks) + " --help"),
            command_output(shell_quoted(kHomebooks) + " report --help"), page_lines("homebooks")};
}

std::vector<std::string> disagreements_of(const Texts& texts) {
    return disagreements(read_help(texts.help), read_report_help(texts.report_help),
                         read_page(texts.page));
}

TEST(HomebooksPage, NamesWhatTheHelpListsAndNothingElse) {
    Texts texts = real_texts();
    std::vector<std::string> found = disagreements_of(texts);
    EXPECT_TRUE(found.empty()) << "homebooks --help and docs/homebooks.1 disagree:\n"
                               << joined_lines(found);

    // The readers found the commands and reports at all (two empty readings would agree).
    HelpListing help = read_help(texts.help);
    EXPECT_EQ(help.commands["init"], (std::set<std::string>{"--demo", "--entries", "--seed"}));
    EXPECT_EQ(help.commands["import"], (std::set<std::string>{"--book", "--rules", "--dry-run"}));
    EXPECT_TRUE(help.commands.count("check"));
    EXPECT_EQ(help.options, (std::set<std::string>{"--help", "--version"}));
    ReportsByProgram reports = read_report_help(texts.report_help);
    EXPECT_TRUE(reports["accounts"].count("selected-balances"));
    EXPECT_TRUE(reports["cashbook"].count("outstanding"));
    EXPECT_FALSE(reports["cashbook"].count("selected-balances"));
    PageListing page = read_page(texts.page);
    EXPECT_EQ(page.commands["report"],
              (std::set<std::string>{"--from", "--to", "--page", "--period", "--help", "--by",
                                     "--width", "--csv", "--budget"}));
    EXPECT_EQ(page.reports["accounts"].size(), 10u);  // the program's nine and monthly
}

// One change to the help or the page, and a sentence the comparison must then say.
struct Change {
    const char* name;
    const char* help_line_added;    // a line put after the help's "commands:" line
    const char* page_text_removed;  // taken out of every line of the page
    const char* page_line_added;    // a line put before the page's ".SH OPTIONS"
    const char* report_line_added;  // a line put after the report help's "  accounts:"
    const char* expected;
};

void PrintTo(const Change& c, std::ostream* out) {
    *out << c.name;
}

const Change kChanges[] = {
    {"a new command in the help", "  archive DIR [--to DIR]", "", "", "",
     "homebooks --help lists the command \"archive\", which homebooks(1) has no section for: add "
     "\".SS archive\" under COMMANDS in docs/homebooks.1, naming --to"},
    {"the same command missing from the synopsis", "  archive DIR [--to DIR]", "", "", "",
     "homebooks --help lists \"archive\", which SYNOPSIS of homebooks(1) does not show (add "
     "\".B homebooks archive\" there in docs/homebooks.1)"},
    {"an option gone from the page", "", "\\-\\-dry\\-run", "", "",
     "homebooks --help lists the option --dry-run of \"import\", which its section of "
     "homebooks(1) (\".SS import\" under COMMANDS in docs/homebooks.1) does not name"},
    {"an option the help does not list", "", "", ".B \\-\\-quiet", "",
     "homebooks(1) names the option --quiet in its section of \"report\" (\".SS report\" under "
     "COMMANDS in docs/homebooks.1), which homebooks --help does not list for \"report\""},
    {"a section of a command the help does not list", "", "", ".SS frob", "",
     "homebooks(1) has a section for the command \"frob\" (\".SS frob\" under COMMANDS in "
     "docs/homebooks.1), which homebooks --help does not list"},
    {"a global option gone from OPTIONS", "", "\\-\\-version", "", "",
     "homebooks --help lists the option --version, which OPTIONS of homebooks(1) does not name"},
    {"a new report", "", "", "", "    yearly              Yearly Summary",
     "homebooks report --help lists the report \"yearly\" of accounts, which homebooks(1) does "
     "not name (\".SS accounts\" under REPORTS in docs/homebooks.1)"},
    {"a report gone from the page", "", "trial\\-balance", "", "",
     "homebooks report --help lists the report \"trial-balance\" of accounts, which homebooks(1) "
     "does not name"},
};

class HelpAndPageChange : public ::testing::TestWithParam<Change> {};

void insert_after(std::string* text, const std::string& marker, const std::string& line) {
    size_t at = text->find(marker + "\n");
    ASSERT_NE(at, std::string::npos) << marker;
    text->insert(at + marker.size() + 1, line + "\n");
}

TEST_P(HelpAndPageChange, IsFoundAndSaidPlainly) {
    const Change& change = GetParam();
    Texts texts = real_texts();
    if (*change.help_line_added) insert_after(&texts.help, "commands:", change.help_line_added);
    if (*change.report_line_added)
        insert_after(&texts.report_help, "  accounts:", change.report_line_added);
    if (*change.page_text_removed) {
        const std::string removed = change.page_text_removed;
        int taken = 0;
        for (std::string& line : texts.page) {
            for (size_t at; (at = line.find(removed)) != std::string::npos; ++taken)
                line.erase(at, removed.size());
        }
        ASSERT_GT(taken, 0) << removed;
    }
    if (*change.page_line_added) {
        auto at = std::find(texts.page.begin(), texts.page.end(), ".SH OPTIONS");
        ASSERT_NE(at, texts.page.end());
        texts.page.insert(at, change.page_line_added);
    }
    std::vector<std::string> found = disagreements_of(texts);
    bool said = std::any_of(found.begin(), found.end(), [&](const std::string& sentence) {
        return sentence.rfind(change.expected, 0) == 0;
    });
    EXPECT_TRUE(said) << "expected: " << change.expected << "\nfound:\n" << joined_lines(found);
}

INSTANTIATE_TEST_SUITE_P(Changes, HelpAndPageChange, ::testing::ValuesIn(kChanges));

// An option left in an example after it went from the tool.
TEST(HomebooksPage, AnOptionOnlyAnExampleNamesIsFound) {
    Texts texts = real_texts();
    auto at = std::find(texts.page.begin(), texts.page.end(), ".SH SEE ALSO");
    ASSERT_NE(at, texts.page.end());
    texts.page.insert(at, "homebooks check \\-\\-fast");
    std::vector<std::string> found = disagreements_of(texts);
    EXPECT_EQ(found, std::vector<std::string>{"homebooks(1) names the option --fast in EXAMPLES, "
                                              "which homebooks --help lists for no command"});
}

}  // namespace
}  // namespace docs_tests
