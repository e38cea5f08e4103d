// Index files left behind by a process that stopped before flushing them: the "not closed
// cleanly" mark in header bytes 8-11 is on the file from the first change until a complete flush,
// and index_use rebuilds a marked index from its table before using it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fault_fs_support.h"
#include "table_fixture_support.h"
#include "tables/ndx.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// Header bytes 8-11 of an index file as text ("OPEN", or four NULs).
std::string mark_of(const std::string& path) {
    std::vector<uint8_t> bytes = file_bytes(path);
    if (bytes.size() < 12) return "short file";
    return std::string(bytes.begin() + 8, bytes.begin() + 12);
}

const std::string kMarked = "OPEN";
const std::string kClean(4, '\0');

std::vector<uint8_t> numeric_key(double value) {
    std::vector<uint8_t> key(8);
    tables::ndx_numeric_key(value, key.data());
    return key;
}

class NdxMarkTest : public TableTest {
  protected:
    std::unique_ptr<tables::NdxIndex> open_index() {
        int error = 0;
        auto ndx = tables::NdxIndex::open("HACC3.NDX", tables::OpenMode::kReadWrite, &error);
        EXPECT_NE(ndx, nullptr) << "error " << error;
        return ndx;
    }
    void SetUp() override {
        TableTest::SetUp();
        create_index("HACC3.NDX", "ACC_NO", true, 8);
    }
};

TEST_F(NdxMarkTest, FirstChangeMarksTheFileAndAFlushOrCloseClearsIt) {
    {
        auto ndx = open_index();
        EXPECT_EQ(mark_of("HACC3.NDX"), kClean);
        EXPECT_FALSE(ndx->not_closed_cleanly());
        ASSERT_EQ(ndx->insert(numeric_key(5).data(), 1), 0);
        EXPECT_EQ(mark_of("HACC3.NDX"), kMarked);  // while the change is only in the cache
        ASSERT_EQ(ndx->flush(), 0);
        EXPECT_EQ(mark_of("HACC3.NDX"), kClean);
        ASSERT_EQ(ndx->remove(numeric_key(5).data(), 1), 0);  // a removal is a change too
        EXPECT_EQ(mark_of("HACC3.NDX"), kMarked);
        ASSERT_EQ(ndx->flush(), 0);
        // Many changes between flushes, splitting blocks: the mark stays, the flush clears it.
        for (uint32_t r = 1; r <= 400; ++r)
            ASSERT_EQ(ndx->insert(numeric_key(r % 37).data(), r), 0);
        EXPECT_EQ(mark_of("HACC3.NDX"), kMarked);
    }  // closing flushes
    EXPECT_EQ(mark_of("HACC3.NDX"), kClean);
    auto ndx = open_index();
    EXPECT_FALSE(ndx->not_closed_cleanly());
    size_t n = 0;
    EXPECT_TRUE(ndx->for_each([&](const uint8_t*, uint32_t) { ++n; }));
    EXPECT_EQ(n, 400u);
}

TEST_F(NdxMarkTest, AMarkFoundOnOpeningStaysUntilARebuild) {
    {
        auto ndx = open_index();
        ASSERT_EQ(ndx->insert(numeric_key(1).data(), 1), 0);
        ASSERT_EQ(ndx->flush(), 0);
        ASSERT_EQ(ndx->mark_out_of_step(), 0);  // as a table rewrite does before it starts
        EXPECT_EQ(mark_of("HACC3.NDX"), kMarked);
        std::vector<uint8_t> marked = file_bytes("HACC3.NDX");
        ndx.reset();
        write_file("HACC3.NDX", marked);  // the process stopped with the mark on
    }
    auto ndx = open_index();
    EXPECT_TRUE(ndx->not_closed_cleanly());
    // Neither changes nor flushes of an index that may miss entries make it look sound.
    ASSERT_EQ(ndx->insert(numeric_key(2).data(), 2), 0);
    ASSERT_EQ(ndx->flush(), 0);
    EXPECT_EQ(mark_of("HACC3.NDX"), kMarked);
    ndx.reset();
    ndx = open_index();
    EXPECT_TRUE(ndx->not_closed_cleanly());
    ASSERT_EQ(ndx->rebuild(3,
                           [](uint32_t r, uint8_t* key) {
                               tables::ndx_numeric_key(double(r), key);
                               return true;
                           }),
              0);
    EXPECT_FALSE(ndx->not_closed_cleanly());
    EXPECT_EQ(mark_of("HACC3.NDX"), kClean);
    ndx.reset();
    EXPECT_FALSE(open_index()->not_closed_cleanly());
    // Other writers keep counters in these bytes: only the exact mark counts.
    std::vector<uint8_t> bytes = file_bytes("HACC3.NDX");
    bytes[8] = 7;
    bytes[9] = 'P';
    write_file("HACC3.NDX", bytes);
    EXPECT_FALSE(open_index()->not_closed_cleanly());
}

TEST_F(NdxMarkTest, ARebuildCutShortLeavesAMarkedFile) {
    FaultFileSystem fs;
    for (int nth = 1; nth <= 3; ++nth) {
        SCOPED_TRACE("write " + std::to_string(nth));
        tables::set_file_system(nullptr);
        std::remove("HACC3.NDX");
        create_index("HACC3.NDX", "ACC_NO", true, 8);
        tables::set_file_system(&fs);
        {
            auto ndx = open_index();
            ASSERT_NE(ndx, nullptr);
            fs.arm(tables_test::FaultOp::kWrite, nth, true);
            int r = ndx->rebuild(2000, [](uint32_t rec, uint8_t* key) {
                tables::ndx_numeric_key(double(rec % 101), key);
                return true;
            });
            EXPECT_NE(r, 0);
            ASSERT_TRUE(fs.fired());
        }
        fs.disarm();
        int error = 0;
        auto left = tables::NdxIndex::open("HACC3.NDX", tables::OpenMode::kReadOnly, &error);
        ASSERT_NE(left, nullptr) << "error " << error;
        if (nth == 1) {  // not even the marked header went down: the file is as it was
            EXPECT_FALSE(left->not_closed_cleanly());
        } else {
            ASSERT_NE(left, nullptr) << "error " << error;
            EXPECT_TRUE(left->not_closed_cleanly());
        }
    }
    tables::set_file_system(nullptr);
}

class IndexRecoveryTest : public EntriesTest {
  protected:
    void add_entries(int from, int to) {
        for (int i = from; i < to; ++i) {
            char text[8];
            std::snprintf(text, sizeof text, "R%04d", (i * 7919) % 10000);
            ASSERT_EQ(add(text, i % 97 + 1, i % 13), 0);
        }
    }

    // The files as a process killed now leaves them: what has reached the file system.
    std::map<std::string, std::vector<uint8_t>> files_on_disk() {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const char* name : {"HOMEACC2.DBF", "HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}) {
            files[name] = file_bytes(name);
        }
        return files;
    }

    // Forgets the process (its cached index blocks never reach the files) and puts the files
    // back as the killed process left them.
    void crash_leaving(const std::map<std::string, std::vector<uint8_t>>& files) {
        tables_reset_for_tests();
        for (const auto& [name, bytes] : files) write_file(name, bytes);
    }

    void reopen() {
        table = table_use("HOMEACC2");
        by_ref = index_use("HACC2");
        by_acc = index_use("HACC3");
        by_nl = index_use("HACC4");
    }
};

TEST_F(IndexRecoveryTest, IndexesLeftMarkedByAKilledProcessAreRebuiltOnUse) {
    add_entries(0, 300);
    ASSERT_EQ(table_flush(-1), 0);
    add_entries(300, 700);  // in the block caches only
    auto left = files_on_disk();
    for (const char* name : {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}) {
        EXPECT_EQ(std::string(left[name].begin() + 8, left[name].begin() + 12), kMarked) << name;
    }
    crash_leaving(left);
    {
        // The files as left really miss entries: this is what a reader without the mark saw.
        int error = 0;
        auto stale = tables::NdxIndex::open("HACC3.NDX", tables::OpenMode::kReadOnly, &error);
        ASSERT_NE(stale, nullptr);
        EXPECT_TRUE(stale->not_closed_cleanly());
        size_t n = 0;
        stale->for_each([&](const uint8_t*, uint32_t) { ++n; });
        EXPECT_LT(n, 700u);
    }
    reopen();
    ASSERT_GE(by_nl, 0);
    EXPECT_EQ(table_reccount(), 700);
    for (int ix : {by_ref, by_acc, by_nl}) {
        SCOPED_TRACE(index_name(ix));
        EXPECT_EQ(index_disagreement(ix), "");
        EXPECT_EQ(mark_of(index_name(ix)), kClean);  // rebuilt, so sound on disk again
    }
    // The ordering index after opening is still the one opened last, and a walk sees everything.
    EXPECT_EQ(index_current(), by_nl);
    index_select(by_acc);
    EXPECT_EQ(refs_in_order().size(), 700u);
    EXPECT_TRUE(errors().empty());
    ASSERT_EQ(table_close_all(), 0);
    for (const char* name : {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}) {
        EXPECT_EQ(mark_of(name), kClean) << name;
    }
}

TEST_F(IndexRecoveryTest, UnchangedIndexesAreNotRebuilt) {
    add_entries(0, 50);
    ASSERT_EQ(table_close_all(), 0);
    // Damage only a clean index's entry count: had it been rebuilt, the damage would be gone.
    tables_reset_for_tests();
    {
        int error = 0;
        auto ndx = tables::NdxIndex::open("HACC3.NDX", tables::OpenMode::kReadWrite, &error);
        ASSERT_NE(ndx, nullptr);
        ASSERT_EQ(ndx->remove(numeric_key(1).data(), 1), 0);
    }
    EXPECT_EQ(mark_of("HACC3.NDX"), kClean);
    reopen();
    EXPECT_NE(index_disagreement(by_acc), "");  // still missing record 1
    EXPECT_EQ(index_disagreement(by_ref), "");
}

TEST_F(IndexRecoveryTest, AMarkedIndexThatCannotBeRebuiltIsNotUsed) {
    add_entries(0, 40);
    ASSERT_EQ(table_flush(-1), 0);
    add_entries(40, 80);
    crash_leaving(files_on_disk());
    FaultFileSystem fs;
    tables::set_file_system(&fs);
    table = table_use("HOMEACC2");
    by_ref = index_use("HACC2");
    fs.arm(tables_test::FaultOp::kTruncate, 1, true);
    EXPECT_EQ(index_use("HACC3"), -1);
    fs.disarm();
    EXPECT_FALSE(errors().empty());
    EXPECT_EQ(index_ref("HACC3"), -1);
    EXPECT_EQ(index_list(table), std::vector<int>{by_ref});
    EXPECT_EQ(index_current(), by_ref);  // the order before the failed open
    tables::set_file_system(nullptr);
    // The file keeps its mark, so a later use tries again.
    EXPECT_EQ(mark_of("HACC3.NDX"), kMarked);
    clear_errors();
    by_acc = index_use("HACC3");
    ASSERT_GE(by_acc, 0);
    EXPECT_EQ(index_disagreement(by_acc), "");
    EXPECT_TRUE(errors().empty());
    // The table and HACC2 were opened through fs: close them while it still exists.
    tables_reset_for_tests();
}

}  // namespace
