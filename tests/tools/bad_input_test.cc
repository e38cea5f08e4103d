// Every bad input of the tool: exit code 1, one clear line on standard error (check writes its
// report on standard output), and every file in the directory left byte for byte as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tools/tool_test_support.h"
#include "version.h"

namespace tool_tests {
namespace {

enum class Files {
    kEmpty,
    kAccountsDemo,
    kJunkEntriesTable,  // HOMEACC2.DBF holding text, nothing else
    kJunkIndex,         // HACC4.NDX holding text, nothing else
    kJunkOptionsTable,  // the accounts demo set with HOME30.DBF replaced by text
    kPackPending,       // the accounts demo set with the marker of a cut-short entries pack
    kJournalPending,    // the accounts demo set with the rewrite journal of a cut-short pack
    kTruncatedEntries,  // the accounts demo set with HOMEACC2.DBF cut in its last record
};

struct BadInput {
    const char* name;
    Files setup;
    std::vector<std::string> args;
    const char* message;    // expected within the output
    bool report_on_stdout;  // check's report goes to standard output
};

const BadInput kCases[] = {
    {"NoCommand", Files::kEmpty, {}, "no command given", false},
    {"UnknownCommand",
     Files::kAccountsDemo,
     {"frobnicate"},
     "unknown command \"frobnicate\"",
     false},
    {"InitWithoutProgram", Files::kEmpty, {"init"}, "init needs a program", false},
    {"UnknownProgram", Files::kEmpty, {"init", "payroll"}, "unknown program \"payroll\"", false},
    {"InitOverExistingTable",
     Files::kJunkEntriesTable,
     {"init", "accounts"},
     "HOMEACC2.DBF already exists",
     false},
    {"InitOverExistingIndex",
     Files::kJunkIndex,
     {"init", "accounts", "--demo"},
     "HACC4.NDX already exists",
     false},
    {"InitOverFullSet",
     Files::kAccountsDemo,
     {"init", "accounts"},
     "HOME30.DBF already exists",
     false},
    {"EntriesNotANumber",
     Files::kEmpty,
     {"init", "accounts", "--entries", "abc"},
     "--entries needs a whole number",
     false},
    {"EntriesNegative",
     Files::kEmpty,
     {"init", "accounts", "--entries", "-5"},
     "--entries needs a whole number",
     false},
    {"EntriesTooMany",
     Files::kEmpty,
     {"init", "accounts", "--entries", "99999999999"},
     "--entries needs a whole number",
     false},
    {"SeedNotANumber",
     Files::kEmpty,
     {"init", "cashbook", "--entries", "10", "--seed", "x1"},
     "--seed needs a whole number",
     false},
    // The seed only chooses the synthetic entries: without them it is a mistake, not a no-op.
    {"SeedWithoutEntries",
     Files::kEmpty,
     {"init", "accounts", "--seed", "5"},
     "--seed needs --entries",
     false},
    {"SeedWithDemoWithoutEntries",
     Files::kEmpty,
     {"init", "cashbook", "--demo", "--seed", "5"},
     "--seed needs --entries",
     false},
    {"EntriesWithoutValue",
     Files::kEmpty,
     {"init", "cashbook", "--entries"},
     "--entries needs a number",
     false},
    {"UnknownInitOption",
     Files::kEmpty,
     {"init", "cashbook", "--colour"},
     "unknown option \"--colour\"",
     false},
    {"CheckArguments", Files::kAccountsDemo, {"check", "now"}, "check takes no arguments", false},
    {"CheckNothingThere", Files::kEmpty, {"check"}, "no data files", true},
    {"CheckNonDbf",
     Files::kJunkEntriesTable,
     {"check"},
     "HOMEACC2.DBF: not a readable dBASE table",
     true},
    {"CheckTruncated", Files::kTruncatedEntries, {"check"}, "HOMEACC2.DBF: truncated", true},
    {"ExportWithoutTable", Files::kAccountsDemo, {"export"}, "export needs one table name", false},
    {"ExportUnknownTable",
     Files::kAccountsDemo,
     {"export", "HOMEFOO"},
     "unknown table \"HOMEFOO\"",
     false},
    {"ExportMissingFile",
     Files::kEmpty,
     {"export", "HOMEACC2"},
     "HOMEACC2.DBF: no such file",
     false},
    {"ExportNonDbf",
     Files::kJunkOptionsTable,
     {"export", "home30.dbf"},
     "HOME30.DBF: not a readable dBASE table",
     false},
    {"ExportTruncated",
     Files::kTruncatedEntries,
     {"export", "HomeAcc2"},
     "HOMEACC2.DBF: truncated",
     false},
    {"ReindexNothingThere", Files::kEmpty, {"reindex"}, "no data files", false},
    {"ReindexNonDbf", Files::kJunkOptionsTable, {"reindex"}, "HOME30.DBF", false},
    // Until a program finishes a cut-short pack, the table may hold only part of its records.
    {"ExportWhilePackPending",
     Files::kPackPending,
     {"export", "HOMEACC2"},
     "an interrupted pack of HOMEACC2 is pending",
     false},
    {"ReindexWhilePackPending",
     Files::kPackPending,
     {"reindex"},
     "an interrupted pack of HOMEACC2 is pending",
     false},
    {"ExportWhileJournalPending",
     Files::kJournalPending,
     {"export", "HOME33"},
     "an interrupted pack of HOME33 is pending",
     false},
    {"ReindexWhileJournalPending",
     Files::kJournalPending,
     {"reindex"},
     "an interrupted pack of HOME33 is pending",
     false},
};

class BadInputTest : public TempDirTest, public ::testing::WithParamInterface<BadInput> {
  protected:
    void prepare(Files setup) {
        const std::string junk = "this is not a table\n";
        switch (setup) {
            case Files::kEmpty:
                break;
            case Files::kAccountsDemo:
                init_demo();
                break;
            case Files::kJunkEntriesTable:
                write_file("HOMEACC2.DBF", junk);
                break;
            case Files::kJunkIndex:
                write_file("HACC4.NDX", junk);
                break;
            case Files::kJunkOptionsTable:
                init_demo();
                write_file("HOME30.DBF", junk);
                break;
            case Files::kPackPending:
                init_demo();
                write_file("HOMEACC2.CP$", "");
                break;
            case Files::kJournalPending:
                init_demo();
                write_file("HOME33.PK_", read_file("HOME33.DBF"));
                write_file("HOME33.RW$",
                           "HOMEBOOKS REWRITE 1\nHOME33.DBF\nHOME33.PK_\nscratch\n0\n0\n"
                           "0000000000000000\nkept\n");
                break;
            case Files::kTruncatedEntries: {
                init_demo();
                std::string dbf = read_file("HOMEACC2.DBF");
                write_file("HOMEACC2.DBF", dbf.substr(0, dbf.size() - 30));
                break;
            }
        }
    }
    void init_demo() { ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0); }
};

TEST_P(BadInputTest, ExitsOneWithItsMessageAndChangesNoFile) {
    const BadInput& c = GetParam();
    prepare(c.setup);
    auto before = snapshot_directory();
    RunResult r = run_homebooks(c.args);
    EXPECT_EQ(r.exit_code, 1);
    if (c.report_on_stdout) {
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("homebooks: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_TRUE(snapshot_directory() == before) << "files changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A FIFO or directory where a data file should be: check and export say so at once in one line
// and exit 1, and never wait in open() for a FIFO's writer. They run under timeout(1), so that a
// command that blocks fails the test (exit 124) instead of hanging it.
struct NonRegularCase {
    const char* name;
    bool fifo;  // else a directory
    const char* command;
    const char* line;  // the one line naming the file
};

const char kFifoLine[] =
    "HOMEACC2.DBF: is not a regular file (a FIFO, device or socket), not a table or index file";
const char kDirectoryLine[] = "HOMEACC2.DBF: is a directory, not a table or index file";

const NonRegularCase kNonRegularCases[] = {
    {"CheckFifo", true, "check", kFifoLine},
    {"ExportFifo", true, "export", kFifoLine},
    {"CheckDirectory", false, "check", kDirectoryLine},
    {"ExportDirectory", false, "export", kDirectoryLine},
};

class NonRegularFileTest : public TempDirTest,
                           public ::testing::WithParamInterface<NonRegularCase> {};

TEST_P(NonRegularFileTest, IsReportedAtOnceInOneLine) {
    const NonRegularCase& c = GetParam();
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    ASSERT_EQ(::unlink("HOMEACC2.DBF"), 0);
    if (c.fifo) {
        ASSERT_EQ(::mkfifo("HOMEACC2.DBF", 0644), 0);
    } else {
        ASSERT_EQ(::mkdir("HOMEACC2.DBF", 0755), 0);
    }
    std::vector<std::string> args = {"10", HOMEBOOKS_BIN_DIR "/homebooks", c.command};
    if (std::string(c.command) == "export") args.push_back("HOMEACC2");
    RunResult r = run_program("/usr/bin/timeout", args);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    const std::string& report = std::string(c.command) == "check" ? r.out : r.err;
    const std::string line =
        std::string(c.command) == "check" ? c.line : "homebooks: " + std::string(c.line);
    EXPECT_NE(report.find(line + "\n"), std::string::npos) << report;
    // That line is the only one about the file.
    size_t mentions = 0;
    for (size_t at = report.find("HOMEACC2.DBF"); at != std::string::npos;
         at = report.find("HOMEACC2.DBF", at + 1)) {
        ++mentions;
    }
    EXPECT_EQ(mentions, 1u) << report;
    if (std::string(c.command) == "export") {
        EXPECT_EQ(r.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularFileTest, ::testing::ValuesIn(kNonRegularCases),
                         [](const auto& info) { return std::string(info.param.name); });

using HelpTest = TempDirTest;

TEST_F(HelpTest, ListsEveryCommand) {
    RunResult r = run_homebooks({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    for (const char* command : {"init accounts|cashbook", "--demo", "--entries N", "check",
                                "export TABLE", "deleted", "reindex", "--version"}) {
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
    }
}

TEST_F(HelpTest, VersionIsOneLineWithTheProjectVersion) {
    RunResult r = run_homebooks({"--version"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string("homebooks ") + kHomebooksVersion + "\n");
    // MAJOR.MINOR.PATCH, each a run of digits.
    const std::string version = r.out.substr(std::string("homebooks ").size());
    int parts = 0;
    bool digits_only = !version.empty() && version.back() == '\n';
    for (char c : version.substr(0, version.size() - 1)) {
        if (c == '.') {
            ++parts;
        } else if (c < '0' || c > '9') {
            digits_only = false;
        }
    }
    EXPECT_TRUE(digits_only && parts == 2 && version.find("..") == std::string::npos &&
                version[0] != '.' && version[version.size() - 2] != '.')
        << r.out;
    EXPECT_EQ(run_homebooks({"--version", "x"}).exit_code, 1);
}

}  // namespace
}  // namespace tool_tests
