// Crash safety of appends: a child appending through the table layer is killed with SIGKILL at
// random moments. Every append it acknowledged must be in the table with its values, the table
// must pass check's table checks at once, and check must name the three indexes the child left
// "not closed cleanly". Opening the table and its indexes through the table layer (as the
// programs do) rebuilds those indexes, so that the whole set passes check without `homebooks
// reindex`; and after `homebooks reindex` it passes too.
//
// Crash safety of the pack through the .BAK: a child packing the entries again and again is
// killed at random moments. A HOMEACC2.BAK it leaves is always whole (its draft HOMEACC2.BK_ may
// be part written); the next opening of the table finishes or discards the pack, removes the
// draft and leaves no .BAK, so that the next pack is not refused.
//
// Crash safety of a reconcile's marks: `homebooks reconcile` killed at random moments leaves
// all of its marks or none once the next start has taken back a batch cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

#include "books/table_set.h"
#include "support/entries_table.h"
#include "tables/dbf.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// Starts a child of the build with its standard output on a pipe; returns its pid and the read
// end.
pid_t start_child(int* read_end, const char* name = "test_crash_child") {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string path = std::string(HOMEBOOKS_BIN_DIR) + "/" + name;
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    *read_end = fds[0];
    return pid;
}

// Everything the child wrote: one acknowledged append number per line.
std::vector<long> read_acknowledged(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    std::vector<long> numbers;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        numbers.push_back(std::stol(text.substr(start, end - start)));
    }
    return numbers;  // a line cut short by the kill has no line end and is not counted
}

std::string field(const tables::DbfFile& dbf, const char* record, const char* name) {
    const auto& f = dbf.fields()[static_cast<size_t>(dbf.field_index(name))];
    std::string v(record + f.offset, static_cast<size_t>(f.length));
    size_t b = v.find_first_not_of(' '), e = v.find_last_not_of(' ');
    return b == std::string::npos ? "" : v.substr(b, e - b + 1);
}

// Entry n as the child writes it.
void expect_entry(tables::DbfFile& dbf, long n) {
    std::vector<char> record(static_cast<size_t>(dbf.record_length()));
    ASSERT_EQ(dbf.read(static_cast<uint32_t>(n), record.data()), 0) << n;
    char text[32];
    EXPECT_EQ(record[0], ' ') << n;
    std::snprintf(text, sizeof text, "%06ld", n % 1000000);
    EXPECT_EQ(field(dbf, record.data(), "REF"), text) << n;
    EXPECT_EQ(field(dbf, record.data(), "ACC_NO"), std::to_string(n % 999 + 1)) << n;
    std::snprintf(text, sizeof text, "2024%02ld%02ld", n % 12 + 1, n % 28 + 1);
    EXPECT_EQ(field(dbf, record.data(), "DATE"), text) << n;
    EXPECT_EQ(field(dbf, record.data(), "DETAILS"), "crash " + std::to_string(n)) << n;
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(n % 100000) / 100.0);
    EXPECT_EQ(field(dbf, record.data(), "NETRECD"), text) << n;
    EXPECT_EQ(field(dbf, record.data(), "NETPAID"), "0.00") << n;
    EXPECT_EQ(field(dbf, record.data(), "NL_NO"), std::to_string(n % 997)) << n;
    EXPECT_EQ(field(dbf, record.data(), "REC"), std::to_string(n % 13)) << n;
}

// check's lines about the tables themselves (not their indexes), notes aside.
std::string table_problems(const std::string& report) {
    std::string problems;
    size_t start = 0;
    for (size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = report.substr(start, end - start);
        if (line.find(".DBF: ") != std::string::npos &&
            line.find(": note: ") == std::string::npos) {
            problems += line + "\n";
        }
    }
    return problems;
}

using CrashTest = TempDirTest;

TEST_F(CrashTest, AcknowledgedAppendsSurviveSigkill) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    std::random_device device;
    unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("random seed " + std::to_string(seed));
    long acknowledged_total = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fd = -1;
        pid_t pid = start_child(&fd);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + random() % 200000));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        std::vector<long> acknowledged = read_acknowledged(fd);
        ::close(fd);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

        int e = 0;
        auto dbf = tables::DbfFile::open("HOMEACC2.DBF", tables::OpenMode::kReadOnly, &e);
        ASSERT_TRUE(dbf != nullptr) << "error " << e;
        long last = acknowledged.empty() ? acknowledged_total : acknowledged.back();
        // Each append is counted before it is acknowledged; at most the one in flight follows.
        EXPECT_GE(static_cast<long>(dbf->record_count()), last);
        EXPECT_LE(static_cast<long>(dbf->record_count()), last + 1);
        for (size_t i = 0; i < acknowledged.size(); ++i) {
            ASSERT_EQ(acknowledged[i], acknowledged_total + 1 + static_cast<long>(i));
        }
        for (long n : acknowledged) expect_entry(*dbf, n);
        for (long n = 1; n <= acknowledged_total; n += 97) expect_entry(*dbf, n);
        acknowledged_total = dbf->record_count();
        dbf.reset();

        RunResult check = run_homebooks({"check"});
        EXPECT_EQ(table_problems(check.out), "") << check.out;
        if (!acknowledged.empty()) {  // the child changed its indexes and never flushed them
            EXPECT_EQ(check.exit_code, 1) << check.out;
            for (const char* index : {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}) {
                EXPECT_NE(
                    check.out.find(std::string(index) + " was not closed cleanly: run reindex\n"),
                    std::string::npos)
                    << check.out;
            }
        }
        // A plain start through the table layer mends the indexes by itself.
        table_init();
        EXPECT_GE(test_support::use_described_table(books::accounts_schema().entries), 0);
        EXPECT_EQ(table_close_all(), 0);
        tables_reset_for_tests();
        check = run_homebooks({"check"});
        EXPECT_EQ(check.exit_code, 0) << check.out;

        RunResult reindex = run_homebooks({"reindex"});
        ASSERT_EQ(reindex.exit_code, 0) << reindex.err;
        check = run_homebooks({"check"});
        ASSERT_EQ(check.exit_code, 0) << check.out;
    }
    EXPECT_GT(acknowledged_total, 0);
}

// Every record of a table file, deletion flag included, in record order.
std::vector<std::string> records_of(const std::string& path, bool* opened) {
    std::vector<std::string> records;
    int e = 0;
    auto dbf = tables::DbfFile::open(path, tables::OpenMode::kReadOnly, &e);
    *opened = dbf != nullptr;
    if (!dbf) return records;
    std::vector<char> record(static_cast<size_t>(dbf->record_length()));
    for (uint32_t r = 1; r <= dbf->record_count(); ++r) {
        if (dbf->read(r, record.data()) != 0) break;
        records.emplace_back(record.begin(), record.end());
    }
    return records;
}

// The records from the nth on, as the packs that removed the first n leave them.
std::vector<std::string> from(const std::vector<std::string>& records, size_t n) {
    return std::vector<std::string>(
        records.begin() + static_cast<long>(std::min(n, records.size())), records.end());
}

bool exists(const char* name) {
    return ::access(name, F_OK) == 0;
}

TEST_F(CrashTest, APackKilledAnywhereLeavesNoPartialBackupAndTheNextStartClearsUp) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--entries", "3000", "--seed", "5"}).exit_code, 0);
    bool opened = false;
    const std::vector<std::string> original = records_of("HOMEACC2.DBF", &opened);
    ASSERT_TRUE(opened);
    for (const std::string& record : original) ASSERT_EQ(record[0], ' ');
    std::random_device device;
    unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("random seed " + std::to_string(seed));
    size_t removed = 0;  // records the finished packs took off the front
    long packs_seen = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fd = -1;
        pid_t pid = start_child(&fd, "test_crash_pack_child");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(5000 + random() % 120000));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        std::vector<long> acknowledged = read_acknowledged(fd);
        ::close(fd);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
        packs_seen += static_cast<long>(acknowledged.size());
        removed += acknowledged.size();
        if (!acknowledged.empty()) {
            ASSERT_EQ(acknowledged.back(), static_cast<long>(original.size() - removed));
        }
        // The pack in flight keeps every record but the first: a .BAK holds all of them.
        if (exists("HOMEACC2.BAK")) {
            EXPECT_EQ(records_of("HOMEACC2.BAK", &opened), from(original, removed + 1));
            EXPECT_TRUE(opened);
        }
        // The next start finishes the pack or leaves the table as it was before it.
        table_init();
        EXPECT_GE(test_support::use_described_table(books::accounts_schema().entries), 0);
        EXPECT_EQ(table_close_all(), 0);
        tables_reset_for_tests();
        for (const char* left : {"HOMEACC2.BK_", "HOMEACC2.BAK", "HOMEACC2.RW$", "HOMEACC2.RW_"}) {
            EXPECT_FALSE(exists(left)) << left;
        }
        std::vector<std::string> now = records_of("HOMEACC2.DBF", &opened);
        ASSERT_TRUE(opened);
        if (now.size() == original.size() - removed - 1) {
            ++removed;  // the pack in flight had committed: finished now
        } else if (!now.empty()) {
            now[0][0] = ' ';  // the mark of the pack in flight, if it got that far
        }
        EXPECT_EQ(now, from(original, removed));
        RunResult check = run_homebooks({"check"});
        EXPECT_EQ(check.exit_code, 0) << check.out;
    }
    EXPECT_GT(packs_seen, 0);
}

// A reconcile marking 3,000 entries killed with SIGKILL at random moments: the next start through
// the table layer finds all 3,000 marked or none, every other field as it was, and `homebooks
// check` finds the books sound.
TEST_F(CrashTest, AReconcileKilledAnywhereLeavesAllItsMarksOrNone) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    constexpr int kEntries = 6000;
    constexpr int kLines = 3000;
    table_init();
    ASSERT_GE(test_support::use_described_table(books::accounts_schema().entries), 0);
    std::string statement;
    for (int i = 1; i <= kEntries; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "202403%02d", i % 28 + 1);
        char ref[16];
        std::snprintf(ref, sizeof ref, "R%d", i);
        record_blank();
        field_assign_str(f4ref("REF"), ref);
        field_assign_int(f4ref("REC"), 0);
        field_assign_int(f4ref("ACC_NO"), 1);
        field_assign_str(f4ref("DATE"), date);
        field_assign_str(f4ref("DETAILS"), "Entry");
        field_assign_double(f4ref("NETPAID"), i / 100.0);
        field_assign_int(f4ref("NL_NO"), 200);
        ASSERT_EQ(table_append(), kWriteDone);
        if (i > kLines) continue;
        char line[64];
        std::snprintf(line, sizeof line, "2024-03-%02d,ENTRY,-%d.%02d\n", i % 28 + 1, i / 100,
                      i % 100);
        statement += line;
    }
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    write_file("march.csv", statement);
    write_file("march.rules", "date=1 format=YYYY-MM-DD description=2 amount=3\nsuspense 999\n");
    const std::map<std::string, std::string> start = snapshot_directory();
    bool opened = false;
    const std::vector<std::string> before = records_of("HOMEACC2.DBF", &opened);
    ASSERT_TRUE(opened);

    // The kills fall anywhere in the time a whole run takes.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run_homebooks({"reconcile", "accounts", "--book", "1", "march.csv", "--rules",
                             "march.rules", "--month", "3", "--closing", "-45015.00"})
                  .exit_code,
              0);
    const auto whole_run = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    std::random_device device;
    unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("random seed " + std::to_string(seed));
    int cut_short = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        put_back(start);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string homebooks = std::string(HOMEBOOKS_BIN_DIR) + "/homebooks";
            std::freopen("/dev/null", "w", stdout);
            ::execl(homebooks.c_str(), homebooks.c_str(), "reconcile", "accounts", "--book", "1",
                    "march.csv", "--rules", "march.rules", "--month", "3", "--closing", "0",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(
            std::chrono::microseconds(random() % uint64_t(whole_run.count() + 1)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (exists("HOMEACC2.UP$")) ++cut_short;

        table_init();
        EXPECT_GE(test_support::use_described_table(books::accounts_schema().entries), 0);
        EXPECT_EQ(table_close_all(), 0);
        tables_reset_for_tests();
        EXPECT_FALSE(exists("HOMEACC2.UP$"));
        std::vector<std::string> now = records_of("HOMEACC2.DBF", &opened);
        ASSERT_TRUE(opened);
        ASSERT_EQ(now.size(), before.size());
        int marked = 0;
        for (size_t r = 0; r < now.size(); ++r) {
            if (now[r] != before[r]) {
                ++marked;
                now[r].replace(now[r].size() - 2, 2, " 0");
                EXPECT_EQ(now[r], before[r]) << "record " << r + 1 << " changed beyond its REC";
            }
        }
        EXPECT_TRUE(marked == 0 || marked == kLines) << marked << " marked";
        RunResult check = run_homebooks({"check"});
        EXPECT_EQ(check.exit_code, 0) << check.out;
    }
    std::printf("[ kills    ] reconcile: %d of 10 cut a batch short\n", cut_short);
}

}  // namespace
}  // namespace tool_tests
