// A batch appended under its journal (table_append_batch): a refused write or a stop asked for
// takes it back at once, leaving the table byte for byte and no journal; a journal left by a
// process that was killed is acted on by the next opening of the table, which takes an uncounted
// batch back and says so.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fault_fs_support.h"
#include "table_fixture_support.h"
#include "tables/batch_journal.h"
#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// Sets both the number of records stage_batch stages and the table count expected after a
// successful append, 3 + 300 = 303.
constexpr int kBatch = 300;

// Matches on the last 12 characters, the length of "HOMEACC2.DBF", so a directory in front does
// not matter. The size test has to come first: with a shorter path, size() - 12 would wrap round
// and compare would throw.
bool is_table_file(const std::string& path) {
    return path.size() >= 12 && path.compare(path.size() - 12, 12, "HOMEACC2.DBF") == 0;
}

// Asks the real file system directly, so the answer is the same whether or not fs_ is installed.
// Both the journal (.AP$) and its draft (.AP_) count as left.
bool journal_left() {
    return tables::posix_file_system().exists("HOMEACC2.AP$") ||
           tables::posix_file_system().exists("HOMEACC2.AP_");
}

// HOMEACC2 with three entries, opened again through the fault file system as a new run would.
class TableBatchTest : public EntriesTest {
  protected:
    void SetUp() override {
        EntriesTest::SetUp();
        ASSERT_EQ(add("ONE", 1, 10), 0);
        ASSERT_EQ(add("TWO", 2, 20), 0);
        ASSERT_EQ(add("THREE", 3, 30), 0);
        ASSERT_EQ(table_close_all(), 0);
        tables_reset_for_tests();
        // Read only after the close, when the file is complete: 289 bytes of header, 3 records of
        // 54 and the end byte, 452 in all. The tests compare with these bytes or write them back.
        before_ = file_bytes("HOMEACC2.DBF");
        tables::set_file_system(&fs_);
        open_entries();
        ASSERT_TRUE(errors().empty());
    }
    void TearDown() override {
        // The reset comes first because the table's files were opened through fs_, which must
        // still be in place when they are let go.
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
        EntriesTest::TearDown();
    }

    // REF differs in each record while ACC_NO runs over 1 to 7 and NL_NO over 0 to 10, so those
    // two indexes receive many equal keys; i = 10 gives B10, 4 and 10. A failed ASSERT here ends
    // only this helper, not the test that called it.
    void stage_batch() {
        for (int i = 0; i < kBatch; ++i) {
            record_blank();
            field_assign_str(ref, ("B" + std::to_string(i)).c_str());
            field_assign_int(acc_no, i % 7 + 1);
            field_assign_int(nl_no, i % 11);
            field_assign_double(netrecd, i);
            ASSERT_EQ(record_stage(), 0);
        }
    }

    // After the batch was taken back: the table as it was (its header's date aside, which
    // closing stamps), no journal, and the next run's indexes in step without a word.
    void expect_as_before() {
        // The count is checked on the table still open after the failed append, then again after a
        // fresh opening through the real file system. That table is left open, so a caller that
        // loops must reset and install fs_ again.
        EXPECT_EQ(table_reccount(), 3);
        EXPECT_FALSE(journal_left());
        EXPECT_EQ(table_close_all(), 0);
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
        const std::vector<uint8_t> after = file_bytes("HOMEACC2.DBF");
        // Must stop here on a difference, since std::equal below reads as many bytes of before_ as
        // after holds.
        ASSERT_EQ(after.size(), before_.size());
        // Bytes 1 to 3 of a DBF header are the date. Starting at byte 4 still compares the record
        // count and everything behind it.
        EXPECT_TRUE(std::equal(after.begin() + 4, after.end(), before_.begin() + 4));
        clear_errors();
        open_entries();
        EXPECT_EQ(table_reccount(), 3);
        for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "");
        EXPECT_TRUE(errors().empty());
    }

    FaultFileSystem fs_;
    std::vector<uint8_t> before_;
};

TEST_F(TableBatchTest, AnAppendedBatchIsCountedWholeAndLeavesNoJournal) {
    stage_batch();
    EXPECT_EQ(table_append_batch("import", nullptr), kBatchAppended);
    EXPECT_EQ(table_reccount(), 3 + kBatch);
    EXPECT_FALSE(journal_left());
    for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "");
    EXPECT_TRUE(errors().empty());
}

struct RefusedWrite {
    const char* what;
    std::function<void(FaultFileSystem&)> arm;
};

TEST_F(TableBatchTest, ARefusedWriteTakesTheBatchBackAtOnce) {
    const RefusedWrite cases[] = {
        {"the journal cannot be created", [](FaultFileSystem& fs) { fs.arm(FaultOp::kCreate, 1); }},
        {"a full disk at the records",
         [](FaultFileSystem& fs) {
             // Lets the header (offset below 32) and writes of a single record (54 bytes) through,
             // so only a larger write of records is refused.
             fs.fail_writes_where([](const std::string& path, uint64_t offset, size_t n) {
                 return is_table_file(path) && offset >= 32 && n > 54;
             });
         }},
        {"the records written half",
         [](FaultFileSystem& fs) {
             fs.short_writes(true);
             fs.arm(FaultOp::kWrite, 5);  // the journal's draft, three index marks, the records
         }},
        {"no room for the indexes to grow",
         [](FaultFileSystem& fs) { fs.arm(FaultOp::kReserve, 2, true); }},
        {"the table's sync before the count",
         [](FaultFileSystem& fs) { fs.arm(FaultOp::kSync, 2); }},
        {"the count's write",
         [](FaultFileSystem& fs) {
             // The record count lies in the first 32 bytes and the records start at 289, so the
             // batch itself gets written and only counting it fails.
             fs.fail_writes_where([](const std::string& path, uint64_t offset, size_t) {
                 return is_table_file(path) && offset < 32;
             });
         }},
    };
    for (const RefusedWrite& c : cases) {
        SCOPED_TRACE(c.what);
        tables_reset_for_tests();
        tables::set_file_system(&fs_);
        open_entries();
        clear_errors();
        stage_batch();
        // Armed after opening and staging, so that the nth operation is counted from the start of
        // the append.
        c.arm(fs_);
        EXPECT_EQ(table_append_batch("import", nullptr), kBatchFailed);
        // The faults are lifted before expect_as_before, whose close still goes through fs_ and
        // would otherwise run into them.
        fs_.disarm();
        fs_.fail_writes_where(nullptr);
        fs_.short_writes(false);
        EXPECT_FALSE(errors().empty());
        expect_as_before();
    }
}

int stop_after = 0;
int stop_questions = 0;
// Answers yes from question number stop_after onwards and keeps saying so; with stop_after = 1 the
// very first question stops the batch.
bool stop_on_cue() {
    return ++stop_questions >= stop_after;
}

TEST_F(TableBatchTest, AStopAskedBeforeTheCountTakesTheBatchBackAndSaysNothing) {
    stop_questions = 0;
    // A threshold far beyond reach: this first run goes through and only counts the questions,
    // which gives the loop below its range.
    stop_after = 1 << 30;
    stage_batch();
    ASSERT_EQ(table_append_batch("import", stop_on_cue), kBatchAppended);
    const int questions = stop_questions;
    EXPECT_GE(questions, 3);  // before the journal, between keys, before the count
    for (stop_after = 1; stop_after <= questions; ++stop_after) {
        SCOPED_TRACE("stopped at question " + std::to_string(stop_after));
        tables_reset_for_tests();
        write_file("HOMEACC2.DBF", before_);
        tables::set_file_system(&fs_);
        open_entries();
        // The indexes still hold the batch appended above: they are rebuilt from the table.
        index_reindex(-1);
        clear_errors();
        stage_batch();
        // Set to zero for each round, as the count left by the round before would bring the stop
        // too early.
        stop_questions = 0;
        EXPECT_EQ(table_append_batch("import", stop_on_cue), kBatchStopped);
        EXPECT_TRUE(errors().empty());
        expect_as_before();
    }
}

struct LeftCase {
    const char* what;
    const char* journal;  // the journal's text, null for none
    bool draft;           // a draft journal lies there too
    int past_count;       // records of a batch past the count (uncounted)
    bool indexes_marked;  // the batch had begun: its indexes marked
    int32_t count_after;
    // The lines of the single error expected, the file's name first; empty when the opening must
    // say nothing.
    std::vector<std::string> said;
    bool journal_stays;
};

TEST_F(TableBatchTest, AJournalLeftByAKilledBatchIsActedOnWhenTheTableIsOpened) {
    // After the table and the label come the count before the batch, the records in it and the
    // record length. With 3 and 2, a table counting 3 never counted the batch, which is taken
    // back; with 1 and 2, a count of 3 means it was completed; with 7 and 2, a count of 3 fits
    // neither 7 nor 9.
    const std::string journal_of_three =
        "HOMEBOOKS APPEND 1\nHOMEACC2.DBF\nimport\n3\n2\n54\nbatch\n";
    const LeftCase cases[] = {
        {"killed before the count",
         journal_of_three.c_str(),
         false,
         2,
         true,
         3,
         {"HOMEACC2.DBF", "an import cut short was taken back: nothing of it was added"},
         false},
        {"killed before the first record",
         journal_of_three.c_str(),
         false,
         0,
         false,
         3,
         {"HOMEACC2.DBF", "an import cut short was taken back: nothing of it was added"},
         false},
        {"killed after the count, before the journal went",
         "HOMEBOOKS APPEND 1\nHOMEACC2.DBF\nimport\n1\n2\n54\nbatch\n",
         false,
         0,
         true,
         3,
         {},
         false},
        {"a journal whose count the table does not have",
         "HOMEBOOKS APPEND 1\nHOMEACC2.DBF\nimport\n7\n2\n54\nbatch\n",
         false,
         0,
         false,
         3,
         {"HOMEACC2.DBF",
          "an import cut short named 2 records after record 7; the table, "
          "changed since, was left as it is"},
         false},
        {"only a draft: nothing was written", nullptr, true, 0, false, 3, {}, false},
        {"a journal of another table",
         "HOMEBOOKS APPEND 1\nHOME33.DBF\nimport\n3\n2\n54\nbatch\n",
         false,
         0,
         false,
         3,
         {"HOMEACC2.DBF", "HOMEACC2.AP$ is not a batch journal of HOMEACC2.DBF: left as it is"},
         true},
    };
    table_close_all();
    tables_reset_for_tests();
    tables::set_file_system(nullptr);
    const std::vector<std::string> index_files = {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"};
    std::vector<std::vector<uint8_t>> clean_indexes;
    for (const std::string& f : index_files) clean_indexes.push_back(file_bytes(f));
    for (const LeftCase& c : cases) {
        SCOPED_TRACE(c.what);
        tables_reset_for_tests();
        // A case with journal_stays leaves its journal behind, which must not reach the next one.
        std::remove("HOMEACC2.AP$");
        std::vector<uint8_t> bytes = before_;
        // Builds records the header does not count: the end byte is taken off, copies of the first
        // record (at 289) are added and the end byte put back. Two copies make 560 bytes while the
        // count stays 3.
        if (c.past_count > 0) {
            bytes.pop_back();
            for (int i = 0; i < c.past_count; ++i) {
                bytes.insert(bytes.end(), before_.begin() + 289, before_.begin() + 289 + 54);
            }
            bytes.push_back(0x1A);
        }
        // The case is picked by words in its title, so rewording the title also changes what is
        // set up here.
        if (std::string(c.what).find("after the count") != std::string::npos) {
            bytes[4] = 3;  // the journal said 1 + 2
        }
        write_file("HOMEACC2.DBF", bytes);
        for (size_t i = 0; i < index_files.size(); ++i) {
            write_file(index_files[i], clean_indexes[i]);
            if (c.indexes_marked) {
                std::vector<uint8_t> marked = clean_indexes[i];
                // Overwrites bytes 8 to 11 of a clean index, standing in for a batch that had
                // begun; the indexes must still agree with the table after the opening.
                std::memcpy(marked.data() + 8, "OPEN", 4);
                write_file(index_files[i], marked);
            }
        }
        if (c.journal != nullptr) {
            write_file("HOMEACC2.AP$",
                       std::vector<uint8_t>(c.journal, c.journal + std::strlen(c.journal)));
        }
        if (c.draft) write_file("HOMEACC2.AP_", {'H', 'O'});
        clear_errors();
        open_entries();
        ASSERT_GE(table, 0);
        EXPECT_EQ(table_reccount(), c.count_after);
        if (c.said.empty()) {
            // errors()[0] is evaluated only when the expectation fails, that is, when there is at
            // least one error.
            EXPECT_TRUE(errors().empty()) << errors()[0].lines[1];
        } else {
            ASSERT_EQ(errors().size(), 1u);
            EXPECT_EQ(errors()[0].lines, c.said);
        }
        EXPECT_FALSE(tables::posix_file_system().exists("HOMEACC2.AP_"));
        EXPECT_EQ(tables::posix_file_system().exists("HOMEACC2.AP$"), c.journal_stays);
        const std::vector<uint8_t> after = file_bytes("HOMEACC2.DBF");
        // For a count of 3 this is 289 + 162 + 1 = 452, so records past the count must be gone
        // from the file, not merely uncounted.
        EXPECT_EQ(after.size(), 289u + size_t(c.count_after) * 54 + 1);
        for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "");
        table_close_all();
    }
}

}  // namespace
