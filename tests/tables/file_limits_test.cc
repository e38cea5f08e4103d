// Files that cannot grow, and files cut short by another program, in a process of their own
// (test_file_limits_child, file_limits_child_main.cc): growing a table or an index past the
// file-size limit is error 160 and the process goes on with sound files; a mapped table or index
// cut short ends the program with one line and exit code 1, never a signal; a fault elsewhere is
// left to kill the process as it would have.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/sanitizers.h"
#include "tables/ndx.h"
#include "tables/table_fixture_support.h"

namespace tables_test {
namespace {

constexpr const char* kChild = HOMEBOOKS_BIN_DIR "/test_file_limits_child";

// A running child: its standard input and output on pipes, its standard error in child.err.
struct Child {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

Child start_child(const std::vector<std::string>& args) {
    Child c;
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return c;
    c.pid = ::fork();
    if (c.pid == 0) {
        // The dispositions the child would have on its own: this test process may ignore
        // SIGXFSZ already (its table layer did), and an ignored signal stays ignored across exec.
        ::signal(SIGXFSZ, SIG_DFL);
        ::signal(SIGBUS, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        std::FILE* err = std::fopen("child.err", "w");
        if (err != nullptr) ::dup2(::fileno(err), 2);
        ::close(in[1]);
        ::close(out[0]);
        std::vector<char*> argv{const_cast<char*>(kChild)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kChild, argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    c.input = in[1];
    c.output = out[0];
    return c;
}

std::string read_line(int fd) {
    std::string line;
    char ch;
    while (::read(fd, &ch, 1) == 1 && ch != '\n') line.push_back(ch);
    return line;
}

struct Ending {
    int status = 0;
    std::string output;  // what it wrote after what was read already
    std::string errors;  // its standard error
};

Ending finish(Child& c) {
    Ending e;
    ::close(c.input);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(c.output, buffer, sizeof buffer)) > 0) e.output.append(buffer, size_t(n));
    ::close(c.output);
    while (::waitpid(c.pid, &e.status, 0) < 0 && errno == EINTR) {
    }
    std::vector<uint8_t> err = file_bytes("child.err");
    e.errors.assign(err.begin(), err.end());
    return e;
}

std::string how_it_ended(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit code " + std::to_string(WEXITSTATUS(status));
}

// Every record number the index holds, in key order.
std::vector<uint32_t> recnos_in(const std::string& path, bool* marked) {
    std::vector<uint32_t> recnos;
    int error = 0;
    auto index = tables::NdxIndex::open(path, tables::OpenMode::kReadOnly, &error);
    if (!index) return recnos;
    *marked = index->not_closed_cleanly();
    std::string problem;
    EXPECT_TRUE(index->verify(&problem)) << problem;
    index->for_each([&](const uint8_t*, uint32_t recno) { recnos.push_back(recno); });
    return recnos;
}

std::vector<uint32_t> one_to(uint32_t n) {
    std::vector<uint32_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = i + 1;
    return v;
}

std::vector<uint32_t> sorted(std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// --- Growing past the file-size limit -----------------------------------------------------------

constexpr long kLimit = 1 << 20;
constexpr int kFailedAppends = 6;  // the first failure and the five tries after it

struct GrowCase {
    const char* name;
    int fill_width;          // a second field making records wide: then the table fills first
    const char* full_file;   // the file every error names
    bool index_marked;       // inserts failed: the index waits for a rebuild
    long least_index_bytes;  // the index uses its room up to the limit
};

void PrintTo(const GrowCase& c, std::ostream* os) {
    *os << c.name;
}

class GrowPastTheLimit : public TableTest, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(GrowPastTheLimit, FailsWithError160AndLeavesSoundFiles) {
    const GrowCase& c = GetParam();
    std::vector<tables::FieldDef> fields = {{"KEY", 'C', 10, 0}};
    if (c.fill_width > 0) fields.push_back({"FILL", 'C', c.fill_width, 0});
    create_table("T", fields);
    create_index("T.NDX", "KEY", false, 10);

    Child child = start_child({"grow", std::to_string(kLimit)});
    ASSERT_GT(child.pid, 0);
    Ending e = finish(child);
    ASSERT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << how_it_ended(e.status) << "\n"
                                                                   << e.errors;

    std::vector<std::string> lines = test_support::text_lines(e.output);
    ASSERT_EQ(lines.size(), size_t(1 + kFailedAppends)) << e.output;
    unsigned long appended = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "appended %lu", &appended), 1) << lines[0];
    ASSERT_GT(appended, 1000u);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i],
                  "error " + std::to_string(tables::kErrorWritingFile) + " " + c.full_file);
    }

    bool marked = false;
    EXPECT_EQ(sorted(recnos_in(path("T.NDX"), &marked)), one_to(uint32_t(appended)));
    EXPECT_EQ(marked, c.index_marked);
    const size_t in_table = records_in_file(path("T.DBF")).size();
    // A failed append adds no record, whichever file was full.
    EXPECT_EQ(in_table, appended);
    EXPECT_GE(long(file_bytes(path("T.NDX")).size()), c.least_index_bytes);

    // Opened again, the layer brings a marked index up to date; the table and index agree.
    ASSERT_GE(table_use("T"), 0);
    int index = index_use("T");
    ASSERT_GE(index, 0);
    EXPECT_EQ(index_disagreement(index), "");
    EXPECT_EQ(table_reccount(), in_table);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, GrowPastTheLimit,
                         ::testing::Values(GrowCase{"IndexFillsFirst", 0, "T.NDX", true,
                                                    kLimit - 16 * 512},
                                           GrowCase{"TableFillsFirst", 240, "T.DBF", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Files cut short by another program ---------------------------------------------------------

// T with 3000 records and its index, written and closed by this process.
void make_filled_table() {
    create_table("T", {{"KEY", 'C', 10, 0}});
    create_index("T.NDX", "KEY", false, 10);
    ASSERT_GE(table_use("T"), 0);
    ASSERT_GE(index_use("T"), 0);
    FieldHandle key = f4ref("KEY");
    for (int n = 1; n <= 3000; ++n) {
        record_blank();
        field_assign_str(key, std::to_string(n * 7919 % 10007).c_str());
        ASSERT_EQ(table_append(), 0);
    }
    ASSERT_EQ(table_close_all(), 0);
}

struct CutCase {
    const char* name;
    const char* access;  // what the child does after the cut
    const char* file;    // the file cut short
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class CutShort : public TableTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutShort, TheNextAccessEndsTheProgramWithOneLine) {
    const CutCase& c = GetParam();
    make_filled_table();
    Child child = start_child({"cut", c.access});
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(read_line(child.output), "ready");
    ASSERT_EQ(::truncate(path(c.file).c_str(), 0), 0);
    ASSERT_EQ(::write(child.input, "go\n", 3), 3);
    Ending e = finish(child);

    EXPECT_FALSE(WIFSIGNALED(e.status)) << how_it_ended(e.status);
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 1) << how_it_ended(e.status);
    EXPECT_EQ(e.output, "");  // it did not go on
    EXPECT_EQ(e.errors, std::string("terminal given back\nlimits-child: ") + c.file +
                            " was cut short by another program while in use; the program ends.\n");
}

INSTANTIATE_TEST_SUITE_P(Files, CutShort,
                         ::testing::Values(CutCase{"Table", "table", "T.DBF"},
                                           CutCase{"Index", "index", "T.NDX"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cut short before the layer maps the file again (after a write of its own, or before the first
// read): the size is checked there, so the missing part is a reading error, not a fault.
class CutBeforeMappingAgain : public TableTest {};

TEST_F(CutBeforeMappingAgain, ATableReportsError140) {
    make_filled_table();
    ASSERT_GE(table_use("T"), 0);
    ASSERT_EQ(table_go(2000), kMoveDone);  // mapped
    record_blank();
    ASSERT_EQ(table_append(), 0);  // a write: the next read maps again
    ASSERT_EQ(::truncate(path("T.DBF").c_str(), 32 + 32 + 1 + 10 * 11), 0);
    clear_errors();
    EXPECT_EQ(table_go(2000), kMoveFailed);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorReadingFile);
    EXPECT_EQ(errors()[0].lines, (std::vector<std::string>{"T.DBF", "Record: 2000"}));
}

TEST_F(CutBeforeMappingAgain, AnIndexReportsAReadingError) {
    make_filled_table();
    int error = 0;
    auto index = tables::NdxIndex::open(path("T.NDX"), tables::OpenMode::kReadOnly, &error);
    ASSERT_NE(index, nullptr) << error;
    ASSERT_EQ(::truncate(path("T.NDX").c_str(), 2 * 512), 0);
    tables::NdxIndex::Cursor c;
    EXPECT_EQ(index->first(c), tables::kErrorReadingFile);
}

class ForeignFault : public TableTest {};

TEST_F(ForeignFault, AFaultOutsideTheLayersMappingsStillKillsTheProcess) {
    if (test_support::kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer takes SIGBUS over to print its own report";
    }
    make_filled_table();
    Child child = start_child({"foreign"});
    ASSERT_GT(child.pid, 0);
    Ending e = finish(child);
    EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == SIGBUS) << how_it_ended(e.status);
    EXPECT_EQ(e.errors, "");
}

}  // namespace
}  // namespace tables_test
