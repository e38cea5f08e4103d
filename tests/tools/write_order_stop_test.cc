// The order of writes: every index file is marked "not closed cleanly" on disk (and a batch's
// journal written) before its table holds anything the index does not, so that a run stopped dead
// at any moment leaves each index whole or marked, and the next start rebuilds a marked one. Each
// operation below is stopped after its first change to the files, then after its second, and so on
// until it runs through; after each stop the next start (opening every table and index as the
// programs do) must find every record confirmed before the operation once, the operation's records
// all there or none of them (all of them once it had returned), and files that `homebooks check`
// finds consistent.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/fault_fs_support.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/init.h"
#include "tools/homebooks/reindex.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

using Files = std::map<std::string, std::string>;

const books::ProgramSchema& accounts() {
    return books::accounts_schema();
}

struct Report {
    int code;
    std::string text;
};

Report check_report() {
    std::ostringstream out;
    int code = homebooks::check_files(out);
    return {code, out.str()};
}

// How a stopped operation may leave the entries: the records before it, or those after it.
struct Outcome {
    std::vector<std::string> before;
    std::vector<std::string> after;
};

struct StopCase {
    const char* name;
    // Made ready with the set open, before the faults are armed (positioning, marking records).
    std::function<void()> prepare;
    // The operation; 0 when it says it succeeded.
    std::function<int()> run;
    bool opens_the_set;  // the operation works on the tables open in this process
};

int append_one() {
    table_use("HOMEACC2");
    record_blank();
    field_assign_str(f4ref("REF"), "NEW001");
    field_assign_int(f4ref("ACC_NO"), 42);
    field_assign_int(f4ref("NL_NO"), 420);
    field_assign_double(f4ref("NETRECD"), 12.5);
    return table_append();
}

// The entries of one posting (a cash posting's two and a third), staged and appended as one unit.
void stage_entries(int n, const char* prefix) {
    table_use("HOMEACC2");
    for (int i = 1; i <= n; ++i) {
        record_blank();
        field_assign_str(f4ref("REF"), (prefix + std::to_string(i)).c_str());
        field_assign_int(f4ref("ACC_NO"), i % 90 + 1);
        field_assign_int(f4ref("NL_NO"), 880);
        field_assign_double(f4ref("NETPAID"), i);
        record_stage();
    }
}

int post_three() {
    stage_entries(3, "P");
    return table_append_staged();
}

// An import's lines: a batch under its journal.
int import_batch() {
    stage_entries(40, "IMP");
    return table_append_batch("import", nullptr) == kBatchAppended ? 0 : -1;
}

// Record 7 moved to other keys in all three indexes, as the browse screen's Modify does.
int modify_keys() {
    table_use("HOMEACC2");
    if (table_go(7) != kMoveDone) return -1;
    field_assign_str(f4ref("REF"), "MOVED");
    field_assign_int(f4ref("ACC_NO"), 77);
    field_assign_int(f4ref("NL_NO"), 770);
    return record_write(7);
}

int change_batch() {
    table_use("HOMEACC2");
    return write_change_batch();
}

void mark_some_for_deletion() {
    table_use("HOMEACC2");
    for (int recno : {2, 5, 11, 30}) record_delete(recno);
    table_flush(-1);
}

int pack_entries() {
    table_use("HOMEACC2");
    return table_pack();
}

int rebuild_entries_indexes() {
    table_use("HOMEACC2");
    return index_reindex(-1);
}

int recreate_reference_index() {
    table_use("HOMEACC2");
    return index_recreate("HACC2", "REF") >= 0 ? 0 : -1;
}

int homebooks_reindex() {
    std::ostringstream out;
    std::string error;
    return homebooks::reindex_files(out, &error);
}

class WriteOrderStopTest : public TempDirTest, public ::testing::WithParamInterface<StopCase> {
  protected:
    void TearDown() override {
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
        TempDirTest::TearDown();
    }

    void make_the_set() {
        homebooks::InitRequest request;
        request.program = &accounts();
        request.entries = 60;
        std::string error;
        ASSERT_EQ(homebooks::init_files(request, &error), 0) << error;
    }

    // One run through the fault file system, stopped dead after its nth change (or not at all
    // when it makes fewer). fired: it was stopped; confirmed: the operation returned success
    // before the stop.
    void run_stopped(const StopCase& c, int nth, bool* fired, bool* confirmed) {
        tables_test::FaultFileSystem fs;
        tables::set_file_system(&fs);
        if (c.opens_the_set) open_the_accounts_set();
        if (c.prepare) c.prepare();
        fs.arm(tables_test::FaultOp::kAny, nth, true);
        int result = c.run();
        *confirmed = result == 0 && !fs.fired();
        table_close_all();
        *fired = fs.fired();
        tables_reset_for_tests();  // nothing the stopped run still held reaches the files
        tables::set_file_system(nullptr);
    }
};

TEST_P(WriteOrderStopTest, EveryStopLeavesIndexesWholeOrMarkedAndTheRecordsWholeOrAsBefore) {
    const StopCase& c = GetParam();
    make_the_set();
    const Files start = snapshot_directory();

    // The operation run through without a stop, for what it leaves.
    Outcome outcome;
    {
        if (c.opens_the_set) open_the_accounts_set();
        if (c.prepare) c.prepare();
        table_close_all();
        tables_reset_for_tests();
        outcome.before = entries_on_disk();
        put_back(start);
        bool fired = false, confirmed = false;
        run_stopped(c, 1 << 30, &fired, &confirmed);
        ASSERT_TRUE(confirmed);
        outcome.after = entries_on_disk();
        ASSERT_EQ(check_report().code, 0) << check_report().text;
    }

    int stops = 0;
    for (int nth = 1; nth < 2000; ++nth) {
        SCOPED_TRACE(std::string(c.name) + " stopped after change " + std::to_string(nth - 1));
        put_back(start);
        bool fired = false, confirmed = false;
        run_stopped(c, nth, &fired, &confirmed);
        open_the_accounts_set();
        table_close_all();
        tables_reset_for_tests();
        const std::vector<std::string> now = entries_on_disk();
        if (confirmed) {
            EXPECT_EQ(now, outcome.after);
        } else {
            EXPECT_TRUE(now == outcome.before || now == outcome.after) << now.size() << " entries";
        }
        Report report = check_report();
        EXPECT_EQ(report.code, 0) << report.text;
        if (!fired) break;
        ++stops;
    }
    std::printf("[ stops    ] %s: %d stop points\n", c.name, stops);
    EXPECT_GT(stops, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, WriteOrderStopTest,
    ::testing::Values(StopCase{"Append", nullptr, append_one, true},
                      StopCase{"PostingOfThree", nullptr, post_three, true},
                      StopCase{"ImportBatch", nullptr, import_batch, true},
                      StopCase{"ModifyChangingKeys", nullptr, modify_keys, true},
                      StopCase{"ChangeBatch", nullptr, change_batch, true},
                      StopCase{"Pack", mark_some_for_deletion, pack_entries, true},
                      StopCase{"IndexReindex", nullptr, rebuild_entries_indexes, true},
                      StopCase{"IndexRecreate", nullptr, recreate_reference_index, true},
                      StopCase{"HomebooksReindex", nullptr, homebooks_reindex, false}),
    [](const auto& info) { return std::string(info.param.name); });

// `homebooks init accounts` stopped dead after any change: every file under one of the set's
// names is whole (its indexes hold its table's records), so that check finds nothing wrong but
// the files not made yet and the init's journal, which says the next init completes the set
// (init_stop_test.cc runs that next init).
TEST_F(TempDirTest, InitStoppedAnywhereLeavesOnlyWholeFilesUnderTheSetsNames) {
    int stops = 0;
    for (int nth = 1; nth < 2000; ++nth) {
        SCOPED_TRACE("init stopped after change " + std::to_string(nth - 1));
        put_back({});
        bool fired = false;
        {
            tables_test::FaultFileSystem fs;
            tables::set_file_system(&fs);
            fs.arm(tables_test::FaultOp::kAny, nth, true);
            homebooks::InitRequest request;
            request.program = &accounts();
            request.demo = true;
            std::string error;
            homebooks::init_files(request, &error);
            fired = fs.fired();
            tables::set_file_system(nullptr);
        }
        size_t missing = 0;
        for (const std::string& name : accounts().file_names()) {
            if (!tables::file_system().exists(name)) ++missing;
        }
        Report report = check_report();
        if (missing == accounts().file_names().size()) {
            EXPECT_EQ(report.code, 1);
        } else if (missing == 0) {
            EXPECT_EQ(report.code, 0) << report.text;
        } else {
            // A set part way in place is one under the init's journal: the files not in place
            // yet and the journal are the problems.
            EXPECT_TRUE(tables::file_system().exists("ACCOUNTS.IN$"));
            EXPECT_NE(report.text.find("inconsistent: " + std::to_string(missing + 1) + " problem"),
                      std::string::npos)
                << report.text;
            EXPECT_NE(report.text.find("ACCOUNTS.IN$: an init of accounts was cut short: "
                                       "homebooks init accounts completes its files"),
                      std::string::npos)
                << report.text;
        }
        if (!fired) {
            EXPECT_EQ(missing, 0u);
            break;
        }
        // The next init finishes the job once what the stopped one made is taken away.
        ++stops;
    }
    std::printf("[ stops    ] HomebooksInit: %d stop points\n", stops);
    EXPECT_GT(stops, 10);
}

}  // namespace
}  // namespace tool_tests
