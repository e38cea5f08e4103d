// The bash completion of homebooks (docs/homebooks.bash), run in bash as bash runs it: COMP_WORDS
// holds the words of the line, COMP_CWORD the one being completed, and the function gets the
// command, that word and the one before it; what it leaves in COMPREPLY is compared with what
// that place of the line takes, in a folder of accounts books with a statement, a rules file and
// a folder. The commands and the report names expected are read from the build's own help, so a
// command added to the tool and not to the completion fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "docs/help_and_page.h"
#include "support/files.h"

namespace docs_tests {
namespace {

using test_support::command_output;
using test_support::shell_quoted;

const std::string kCompletion = std::string(HOMEBOOKS_SOURCE_DIR) + "/docs/homebooks.bash";
const std::string kHomebooks = std::string(HOMEBOOKS_BIN_DIR) + "/homebooks";

using Words = std::vector<std::string>;

// The candidates the completion gives for the line "homebooks WORDS..." in the folder, the last
// word the one being completed; sorted, as bash shows them.
Words complete(const std::string& folder, const Words& words) {
    // The words pass through two shells, so they are quoted twice: each one for the inner script,
    // then the whole script for the shell that starts bash. For {"init", ""} the array holds the
    // program, init and an empty word.
    std::string script = "source " + shell_quoted(kCompletion) + "\n";
    script += "COMP_WORDS=(" + shell_quoted(kHomebooks);
    for (const std::string& word : words) {
        // Quoting keeps an empty last word as an element of its own. Left bare it would vanish,
        // and COMP_CWORD would point past the end of the array.
        script += ' ';
        script += shell_quoted(word);
    }
    // Element 0 is the program, so the number of words is also the index of the last one: 2 for
    // {"init", ""}. The list must therefore hold at least one word, if only an empty one.
    script += ")\nCOMP_CWORD=" + std::to_string(words.size()) + "\n";
    // The expansions are escaped for C++ only and are worked out by the inner bash. With a single
    // word the previous one is element 0, the program itself.
    script += "_homebooks \"${COMP_WORDS[0]}\" \"${COMP_WORDS[COMP_CWORD]}\" ";
    script += "\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
    // One candidate goes on each line. When COMPREPLY is empty, printf still runs its format once
    // and prints a blank line, which the loop below drops so that "nothing offered" comes back as
    // an empty list.
    script += "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    // File names are completed relative to the current folder, hence the cd first; the && keeps
    // bash from running elsewhere if it fails. The two flags keep the user's own start-up files
    // from changing the result.
    std::string out = command_output("cd " + shell_quoted(folder) +
                                     " && bash --norc --noprofile -c " + shell_quoted(script));
    Words candidates;
    for (const std::string& candidate : test_support::text_lines(out)) {
        if (!candidate.empty()) candidates.push_back(candidate);
    }
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

// Takes its list by value, so the constant case table stays as written while the copy is put in
// the order complete() returns.
Words sorted(Words words) {
    std::sort(words.begin(), words.end());
    return words;
}

// For failure messages only; an empty list shows as "{ }", so a place that offers nothing is still
// visible in the output.
std::string shown(const Words& words) {
    std::string text = "{";
    for (const std::string& word : words) text += " " + word;
    return text + " }";
}

// Where a case's candidates come from: written in the case, or the tool's help.
enum class From { kCase, kHelpCommands, kAccountsReports, kCashbookReports };

// With from left at kCase, an empty expected list is a real claim that nothing is offered there.
// With any other source, expected is ignored and the list is read from the help.
struct CompletionCase {
    const char* name;
    Words words;  // after "homebooks"; the last is being completed
    Words expected;
    From from = From::kCase;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside CompletionCase.
// It makes a failing case print its name instead of its raw bytes.
void PrintTo(const CompletionCase& c, std::ostream* out) {
    *out << c.name;
}

// The table and file names expected here depend on the folder that SetUpTestSuite fills, so the
// two must change together. Expected words may be written in any order, since expected_of sorts
// them.
const CompletionCase kCases[] = {
    {"every command and option in place of one", {""}, {}, From::kHelpCommands},
    {"commands by their start", {"re"}, {"reconcile", "reindex", "report", "restore"}},
    {"an option in place of a command", {"--v"}, {"--version"}},
    {"init: the program", {"init", ""}, {"accounts", "cashbook"}},
    {"init: a program by its start", {"init", "c"}, {"cashbook"}},
    {"init: its options", {"init", "accounts", ""}, {"--demo", "--entries", "--seed"}},
    {"init: an option given is not offered again",
     {"init", "accounts", "--demo", "--"},
     {"--entries", "--seed"}},
    {"init: a number after --entries", {"init", "accounts", "--entries", ""}, {}},
    {"export: the tables here and --journal",
     {"export", ""},
     {"--journal", "HOME30", "HOME33", "HOMEACC2"}},
    {"export: a table by its start, letters in either case", {"export", "homea"}, {"HOMEACC2"}},
    {"export --journal: the program or --period",
     {"export", "--journal", ""},
     {"--period", "accounts", "cashbook"}},
    {"export: nothing after the table", {"export", "HOMEACC2", ""}, {}},
    {"export --journal: --period after the program",
     {"export", "--journal", "accounts", ""},
     {"--period"}},
    {"export --journal: a period after --period", {"export", "--journal", "--period", ""}, {}},
    {"export --journal: the program after the period",
     {"export", "--journal", "--period", "2024", ""},
     {}},
    {"import: the program", {"import", ""}, {"accounts", "cashbook"}},
    {"import: its options", {"import", "accounts", "--"}, {"--book", "--dry-run", "--rules"}},
    {"import: a number after --book", {"import", "accounts", "--book", ""}, {}},
    {"import: the statement file", {"import", "accounts", "--book", "1", "ja"}, {"january.csv"}},
    {"import: a folder on the way to the statement", {"import", "accounts", "st"}, {"statements"}},
    {"import: a statement inside the folder",
     {"import", "accounts", "statements/"},
     {"statements/february.csv"}},
    {"import: the rules file",
     {"import", "accounts", "--book", "1", "january.csv", "--rules", "n"},
     {"northern.rules"}},
    {"import: the options not yet given",
     {"import", "accounts", "--book", "1", "--rules", "northern.rules", "--"},
     {"--dry-run"}},
    {"reconcile: the program", {"reconcile", ""}, {"accounts", "cashbook"}},
    {"reconcile: its options",
     {"reconcile", "cashbook", "--"},
     {"--add-missing", "--book", "--closing", "--days", "--dry-run", "--month", "--rules"}},
    {"reconcile: a number after --month", {"reconcile", "cashbook", "--month", ""}, {}},
    {"reconcile: an amount after --closing", {"reconcile", "cashbook", "--closing", ""}, {}},
    {"reconcile: the statement file",
     {"reconcile", "accounts", "--book", "1", "ja"},
     {"january.csv"}},
    {"reconcile: the rules file",
     {"reconcile", "accounts", "january.csv", "--rules", "n"},
     {"northern.rules"}},
    {"reconcile: the options not yet given",
     {"reconcile", "accounts", "--book", "1", "--month", "1", "--dry-run", "--"},
     {"--add-missing", "--closing", "--days", "--rules"}},
    {"report: the program or --help", {"report", ""}, {"--help", "accounts", "cashbook"}},
    {"report: the reports of accounts", {"report", "accounts", ""}, {}, From::kAccountsReports},
    {"report: the reports of cashbook", {"report", "cashbook", ""}, {}, From::kCashbookReports},
    {"report: reports by their start",
     {"report", "cashbook", "n"},
     {"names", "nominal-analysis", "nominal-summary"}},
    {"report: no report of an unknown program", {"report", "ledger", ""}, {}},
    {"report: its options",
     {"report", "accounts", "trial-balance", ""},
     {"--from", "--page", "--period", "--to"}},
    {"report: a number after --from", {"report", "accounts", "trial-balance", "--from", ""}, {}},
    {"report: a period after --period",
     {"report", "accounts", "trial-balance", "--period", ""},
     {}},
    {"report: the options not yet given",
     {"report", "accounts", "trial-balance", "--from", "1", "--"},
     {"--page", "--period", "--to"}},
    {"report monthly: its options",
     {"report", "cashbook", "monthly", ""},
     {"--budget", "--by", "--csv", "--period", "--width"}},
    {"report monthly: the groupings after --by",
     {"report", "cashbook", "monthly", "--by", ""},
     {"month", "quarter", "year"}},
    {"report monthly: a grouping by its start",
     {"report", "cashbook", "monthly", "--by", "q"},
     {"quarter"}},
    {"report monthly: a number after --width",
     {"report", "cashbook", "monthly", "--width", ""},
     {}},
    {"report monthly: the budget file",
     {"report", "accounts", "monthly", "--budget", "n"},
     {"northern.rules"}},
    {"report monthly: the options not yet given",
     {"report", "accounts", "monthly", "--csv", "--by", "year", "--"},
     {"--budget", "--period", "--width"}},
    {"check takes nothing", {"check", ""}, {}},
    {"reindex takes nothing", {"reindex", ""}, {}},
};

// All the cases share one folder, made before the first and removed from use after the last, so
// init runs once instead of once per row. A case must not leave files in it, or later rows would
// be offered them.
class Completion : public ::testing::TestWithParam<CompletionCase> {
  protected:
    static void SetUpTestSuite() {
        folder_ = new test_support::TempDir(::testing::TempDir() + "/completion-");
        const std::string& dir = folder_->path();
        // With an empty path the files below would be written at the root of the file system, so
        // set-up stops here.
        ASSERT_FALSE(dir.empty());
        // Only standard output is thrown away; anything init writes to standard error still
        // reaches the test log. A failed cd also gives a nonzero status through the &&.
        ASSERT_EQ(std::system(("cd " + shell_quoted(dir) + " && " + shell_quoted(kHomebooks) +
                               " init accounts >/dev/null")
                                  .c_str()),
                  0);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before any case looks for it. The start "ja" matches only this file, as "n"
        // does the rules file and "st" the folder.
        std::ofstream(dir + "/january.csv") << "Date,Description,Amount\n";
        std::ofstream(dir + "/northern.rules") << "suspense 999\n";
        // The folder must come before the file inside it, because ofstream does not create
        // directories.
        std::filesystem::create_directory(dir + "/statements");
        std::ofstream(dir + "/statements/february.csv") << "Date,Description,Amount\n";
    }
    static void TearDownTestSuite() {
        delete folder_;
        // Cleared so that no stale pointer is left when the suite is set up again, as happens with
        // --gtest_repeat.
        folder_ = nullptr;
    }
    static test_support::TempDir* folder_;
};

test_support::TempDir* Completion::folder_ = nullptr;

// Gives a case's list in the same sorted order as complete(), running the built program when the
// list comes from its help.
Words expected_of(const CompletionCase& c) {
    if (c.from == From::kCase) return sorted(c.expected);
    if (c.from == From::kHelpCommands) {
        HelpListing help = read_help(command_output(shell_quoted(kHomebooks) + " --help"));
        // Options such as --version stand where a command would, so at the first word they are
        // offered together with the command names.
        Words words(help.options.begin(), help.options.end());
        for (const auto& entry : help.commands) words.push_back(entry.first);
        return sorted(words);
    }
    ReportsByProgram reports =
        read_report_help(command_output(shell_quoted(kHomebooks) + " report --help"));
    // The index operator adds an empty set for a program the help does not list, so the reference
    // is valid either way; the size check in the test then reports it.
    const std::set<std::string>& names =
        reports[c.from == From::kAccountsReports ? "accounts" : "cashbook"];
    // No sort is needed, as a std::set of strings already runs in the order std::sort would give.
    return Words(names.begin(), names.end());
}

TEST_P(Completion, OffersWhatThePlaceTakes) {
    const CompletionCase& c = GetParam();
    Words expected = expected_of(c);
    // If the help could not be parsed, expected would be empty and a completion offering nothing
    // would match it. Asking for at least four names turns that into a failure.
    if (c.from != From::kCase) {
        ASSERT_GT(expected.size(), 3u) << "the help was not read";
    }
    Words offered = complete(folder_->path(), c.words);
    EXPECT_EQ(offered, expected) << "offered " << shown(offered) << ", expected "
                                 << shown(expected);
}

// The cases are numbered by their place in the table, so a row put in the middle shifts the
// numbers of those after it, which matters to anyone filtering by number.
INSTANTIATE_TEST_SUITE_P(Cases, Completion, ::testing::ValuesIn(kCases));

// The cases above call _homebooks directly and would pass even if the script never attached it to
// the command; this one checks the attachment.
TEST(CompletionScript, IsBoundToHomebooks) {
    std::string bound = command_output(
        "bash --norc --noprofile -c " +
        shell_quoted("source " + shell_quoted(kCompletion) + " && complete -p homebooks"));
    // The whole line is compared, newline included, so an extra option on the complete command
    // also fails here.
    EXPECT_EQ(bound, "complete -F _homebooks homebooks\n");
}

// File names are outside input: a table named like a command substitution is offered as the
// name it is, and nothing in it is run.
TEST(CompletionScript, RunsNothingAFileNameHolds) {
    test_support::TempDir folder(::testing::TempDir() + "/completion-names-");
    ASSERT_FALSE(folder.path().empty());
    // Each name would do something different if the shell read it again: two forms of command
    // substitution, a command separator, and a pattern that would expand to the other files'
    // names.
    const std::vector<std::string> names = {"$(touch ran).DBF", "`touch ran`.DBF",
                                            "a;touch ran.DBF", "*.DBF"};
    // The files are left empty, since only their names matter here.
    for (const std::string& name : names) std::ofstream(folder.path() + "/" + name) << "";
    Words offered = complete(folder.path(), {"export", ""});
    // The names come back without .DBF but otherwise unchanged, beside the --journal option that
    // this place also takes.
    EXPECT_EQ(offered, sorted({"--journal", "$(touch ran)", "`touch ran`", "a;touch ran", "*"}));
    // complete() changes into this folder before bash starts, so a touch that ran would have left
    // its file here.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/ran"));
}

}  // namespace
}  // namespace docs_tests
