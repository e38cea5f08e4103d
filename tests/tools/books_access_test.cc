// How the homebooks commands speak of books they cannot open or write: a table that will not open
// is one line on standard error naming the file and the reason in plain words (missing, not a
// dBASE table, permission denied), with nothing more about its indexes or fields; the commands
// that write (import, reindex) check first that they can write the folder and every file they
// will write, and otherwise refuse with "<folder or file>: read-only: nothing was changed" (exit
// 1) before touching anything.
//
// Permissions mean nothing to root: as root, the commands run as the user nobody (setpriv), the
// books folder given to that user; the tests that need it are skipped, with the reason, where
// that cannot be done.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/homebooks/write_access.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

constexpr uid_t kNobody = 65534;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// A statement line that is not in the demo books, and rules for it.
constexpr const char* kStatement = "date,amount,details\n2024-03-01,-12.50,Corner shop\n";
constexpr const char* kRules =
    "date=1 format=YYYY-MM-DD description=3 amount=2 header=yes\n"
    "suspense 280\n";  // Leisure: a nominal the demo books name
const std::vector<std::string> kImport = {"import",        "accounts", "--book",    "1",
                                          "statement.csv", "--rules",  "bank.rules"};

int count_lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

class BooksAccessTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
        write_file("statement.csv", kStatement);
        write_file("bank.rules", kRules);
    }
    void TearDown() override {
        // Writable again, so that the folder can be taken away by a user who is not root.
        ::chmod(dir_.c_str(), 0755);
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
        }
        TempDirTest::TearDown();
    }

    // Whether the commands can be run as a user to whom permissions apply; the reason when not.
    bool can_run_unprivileged(std::string* why) const {
        if (::geteuid() != 0) return true;
        if (::access(kSetpriv, X_OK) != 0) {
            *why = "running as root, and setpriv (util-linux) is not there to run as another user";
            return false;
        }
        return true;
    }
    // Hands the folder and its files to the user the commands run as (only root needs to).
    void give_folder_to_user() const {
        if (::geteuid() != 0) return;
        ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
        }
    }
    // homebooks with the arguments, as a user who is not root.
    RunResult run_unprivileged(const std::vector<std::string>& args) const {
        if (::geteuid() != 0) return run_homebooks(args);
        std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                        HOMEBOOKS_BIN_DIR "/homebooks"};
        all.insert(all.end(), args.begin(), args.end());
        return run_program(kSetpriv, all);
    }
};

// Without the names table: each command that needs it says so in one line naming HOME33.DBF; the
// report command too, instead of a line for every index file and field of the table.
TEST_F(BooksAccessTest, AMissingTableIsOneLineNamingIt) {
    ASSERT_EQ(std::remove("HOME33.DBF"), 0);
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"export", "HOME33"}, "homebooks: HOME33.DBF: no such file in this directory\n"},
        {{"export", "--journal"}, "homebooks: HOME33.DBF: no such file in this directory\n"},
        {{"reindex"}, "homebooks: HOME33.DBF: missing; no index was rebuilt\n"},
        {{"report", "accounts", "names"}, "homebooks: HOME33.DBF: missing\n"},
        {{"report", "accounts", "trial-balance"}, "homebooks: HOME33.DBF: missing\n"},
        {{"report", "accounts", "statements"}, "homebooks: HOME33.DBF: missing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1 % c.args.size()]);
        RunResult r = run_homebooks(c.args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, c.said);
    }
    RunResult check = run_homebooks({"check"});
    EXPECT_EQ(check.exit_code, 1);
    EXPECT_NE(check.out.find("HOME33.DBF: missing (accounts)\n"), std::string::npos) << check.out;
}

// A table that is not a dBASE table at all is said to be so, once.
TEST_F(BooksAccessTest, AJunkTableIsOneLineSayingItIsNoDbaseTable) {
    write_file("HOME33.DBF", std::string(600, 'x'));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"report", "accounts", "names"}, {"export", "HOME33"}, {"reindex"}}) {
        SCOPED_TRACE(args[0]);
        RunResult r = run_homebooks(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("homebooks: HOME33.DBF: not a readable dBASE table", 0), 0u) << r.err;
    }
}

struct UnreadableCase {
    const char* file;
    std::vector<std::vector<std::string>> refused;  // the commands that need the file
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.file;
}

class UnreadableFileTest : public BooksAccessTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

// A file this user may not read (mode 000): every command that needs it says "permission denied"
// in one line naming it, and the others work; check lists it among the problems.
TEST_P(UnreadableFileTest, IsOneLineSayingPermissionDenied) {
    std::string why;
    if (!can_run_unprivileged(&why)) GTEST_SKIP() << why;
    const UnreadableCase& c = GetParam();
    give_folder_to_user();
    ASSERT_EQ(::chmod(c.file, 0), 0);
    for (const std::vector<std::string>& args : c.refused) {
        std::string command;
        for (const std::string& arg : args) command += arg + " ";
        SCOPED_TRACE(command);
        RunResult r = run_unprivileged(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind(std::string("homebooks: ") + c.file + ": permission denied", 0), 0u)
            << r.err;
    }
    RunResult check = run_unprivileged({"check"});
    EXPECT_EQ(check.exit_code, 1);
    EXPECT_NE(check.out.find(std::string(c.file) + ": permission denied"), std::string::npos)
        << check.out;
}

const std::vector<std::string> kNamesReport = {"report", "accounts", "names"};
const std::vector<std::string> kBalances = {"report", "accounts", "trial-balance"};
const std::vector<std::string> kJournal = {"export", "--journal"};

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    ::testing::Values(
        UnreadableCase{"HOME30.DBF", {{"export", "HOME30"}, {"reindex"}, kNamesReport, kBalances}},
        UnreadableCase{
            "HOMEACC2.DBF",
            {{"export", "HOMEACC2"}, kJournal, {"reindex"}, kImport, kNamesReport, kBalances}},
        UnreadableCase{"HOME33.DBF",
                       {{"export", "HOME33"}, kJournal, {"reindex"}, kNamesReport, kBalances}},
        UnreadableCase{"HACC3.NDX", {{"reindex"}, kImport, kBalances}},
        UnreadableCase{"HOM36.NDX", {{"reindex"}, kNamesReport}}),
    [](const auto& info) {
        std::string name = info.param.file;
        name.erase(name.find('.'), 1);
        return name;
    });

// A folder this user may not write: import and reindex refuse before they change anything,
// naming the folder; the commands that only read work as ever, and so does a dry run.
TEST_F(BooksAccessTest, AReadOnlyFolderIsRefusedByTheCommandsThatWrite) {
    std::string why;
    if (!can_run_unprivileged(&why)) GTEST_SKIP() << why;
    // A backup in a folder of its own, for the restore.
    ASSERT_EQ(run_homebooks({"backup", "kept"}).exit_code, 0);
    give_folder_to_user();
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const auto before = snapshot_directory();
    const std::string refusal = "homebooks: " + std::filesystem::current_path().string() +
                                ": read-only: nothing was changed\n";
    for (const std::vector<std::string>& args :
         {kImport, std::vector<std::string>{"reindex"}, std::vector<std::string>{"backup"},
          std::vector<std::string>{"restore", "kept"}}) {
        SCOPED_TRACE(args[0]);
        RunResult r = run_unprivileged(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, refusal);
        EXPECT_EQ(r.out, "");
    }
    std::vector<std::string> dry_run = kImport;
    dry_run.push_back("--dry-run");
    for (const std::vector<std::string>& args :
         {dry_run, std::vector<std::string>{"check"}, kJournal, kNamesReport}) {
        SCOPED_TRACE(args[0]);
        RunResult r = run_unprivileged(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(snapshot_directory() == before) << "a file changed";
}

// Files this user may read but not write, in a folder it may write: the first file the command
// would write is named, and nothing changes.
TEST_F(BooksAccessTest, ReadOnlyFilesAreRefusedByTheCommandsThatWriteThem) {
    std::string why;
    if (!can_run_unprivileged(&why)) GTEST_SKIP() << why;
    give_folder_to_user();
    struct Case {
        std::vector<std::string> read_only;
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"HACC3.NDX"}, kImport, "homebooks: HACC3.NDX: read-only: nothing was changed\n"},
        {{"HOMEACC2.DBF", "HACC2.NDX"},
         kImport,
         "homebooks: HOMEACC2.DBF: read-only: nothing was changed\n"},
        {{"HOM37.NDX"}, {"reindex"}, "homebooks: HOM37.NDX: read-only: nothing was changed\n"},
        {{"HOME30.DBF"}, {"reindex"}, "homebooks: HOME30.DBF: read-only: nothing was changed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read_only[0]);
        for (const std::string& file : c.read_only) ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        const auto before = snapshot_directory();
        RunResult r = run_unprivileged(c.args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, c.said);
        EXPECT_TRUE(snapshot_directory() == before) << "a file changed";
        for (const std::string& file : c.read_only) ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    }
    // Everything writable again: both work.
    EXPECT_EQ(run_unprivileged(kImport).exit_code, 0);
    EXPECT_EQ(run_unprivileged({"reindex"}).exit_code, 0);
    EXPECT_EQ(run_homebooks({"check"}).exit_code, 0);
}

// What refuse_unwritable says, asked as a user who is not root (in a child process that has
// become nobody, when the test runs as root): "0" or "1 <error>".
std::string asked_unprivileged(const std::vector<std::string>& files, const std::string& folder) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(2);
        }
        std::string error;
        const int refused = homebooks::refuse_unwritable(files, &error, folder);
        const std::string said = std::to_string(refused) + (refused ? " " + error : "");
        ssize_t written = ::write(out[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 3);
    }
    ::close(out[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return said;
}

// A folder yet to be made (a backup's destination) is checked where it would be made: the
// nearest folder on its path that exists.
TEST_F(BooksAccessTest, AFolderYetToBeMadeIsCheckedWhereItWouldBeMade) {
    give_folder_to_user();
    for (const char* folder : {"open", "closed"}) ASSERT_EQ(::mkdir(folder, 0755), 0);
    give_folder_to_user();
    ASSERT_EQ(::chmod("closed", 0555), 0);
    const std::string here = std::filesystem::current_path().string();
    const std::vector<std::string> files = {"HOME30.DBF", "HOM31.NDX"};
    EXPECT_EQ(asked_unprivileged(files, "open/backups/2027-01-04"), "0");
    EXPECT_EQ(asked_unprivileged(files, "closed/backups/2027-01-04"),
              "1 " + here + "/closed: read-only: nothing was changed");
    EXPECT_EQ(asked_unprivileged(files, "closed"),
              "1 " + here + "/closed: read-only: nothing was changed");
    EXPECT_EQ(asked_unprivileged({}, "closed"), "0");  // nothing to write
    // A file of the folder itself is named with the folder.
    write_file("open/HOME30.DBF", "x");
    give_folder_to_user();
    ASSERT_EQ(::chmod("open/HOME30.DBF", 0444), 0);
    EXPECT_EQ(asked_unprivileged(files, "open"),
              "1 open/HOME30.DBF: read-only: nothing was changed");
    ASSERT_EQ(::chmod("closed", 0755), 0);
}

}  // namespace
}  // namespace tool_tests
