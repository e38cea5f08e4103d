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

// A file written anew (as a reindex replaces one) that a run leaves before filling it must not
// pass for a sound, empty index of its table: it is marked until its first flush.
TEST_F(NdxMarkTest, ANewFileIsMarkedUntilItsFirstFlush) {
    for (auto mode : {tables::OpenMode::kCreateNew, tables::OpenMode::kCreateOrTrunc}) {
        std::remove("NEW.NDX");
        if (mode == tables::OpenMode::kCreateOrTrunc)
            write_file("NEW.NDX", file_bytes("HACC3.NDX"));
        auto ndx = tables::NdxIndex::create("NEW.NDX", "ACC_NO", true, 8, false, mode, nullptr);
        ASSERT_NE(ndx, nullptr);
        EXPECT_EQ(mark_of("NEW.NDX"), kMarked);
        {
            int error = 0;
            auto seen = tables::NdxIndex::open("NEW.NDX", tables::OpenMode::kReadOnly, &error);
            ASSERT_NE(seen, nullptr) << error;
            EXPECT_TRUE(seen->not_closed_cleanly());
        }
        ASSERT_EQ(ndx->flush(), 0);
        EXPECT_EQ(mark_of("NEW.NDX"), kClean);
    }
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

// index_recreate: an index file written anew from its table and the key the program gives,
// whatever the file holds.
namespace {

void overwrite(const std::string& path, size_t offset, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> file = file_bytes(path);
    std::copy(bytes.begin(), bytes.end(), file.begin() + long(offset));
    write_file(path, file);
}

void cut_to(const std::string& path, size_t size) {
    std::vector<uint8_t> file = file_bytes(path);
    file.resize(size);
    write_file(path, file);
}

struct IndexDamage {
    const char* name;
    void (*apply)();
    bool opens;  // index_use still opens the file
};

const IndexDamage kIndexDamage[] = {
    {"KeyLengthNoIndexHas",
     [] {
         overwrite("HACC2.NDX", 12, {0xFF, 0xFF});
     },
     false},
    {"HeaderOfGarbage", [] { overwrite("HACC2.NDX", 0, std::vector<uint8_t>(512, 'x')); }, false},
    {"CutShortOfItsBlocks", [] { cut_to("HACC2.NDX", 1024); }, false},
    {"ZeroLength", [] { cut_to("HACC2.NDX", 0); }, false},
    {"NotAWholeNumberOfBlocks",
     [] {
         std::vector<uint8_t> file = file_bytes("HACC2.NDX");
         file.resize(file.size() + 100, 0);
         write_file("HACC2.NDX", file);
     },
     false},
    {"Missing", [] { std::remove("HACC2.NDX"); }, false},
    {"MarkedOpen",
     [] {
         overwrite("HACC2.NDX", 8, {'O', 'P', 'E', 'N'});
     },
     true},
    {"TreeDamaged",
     [] {
         std::vector<uint8_t> file = file_bytes("HACC2.NDX");
         const size_t root = 512 * size_t(file[0] | file[1] << 8);
         overwrite("HACC2.NDX", root, {0xFF, 0x7F});  // a key count no block can hold
     },
     true},
    {"KeyOnAnotherField",
     [] {
         std::remove("HACC2.NDX");
         create_index("HACC2.NDX", "DETAILS", false, 15);
     },
     true},
};

void PrintTo(const IndexDamage& d, std::ostream* os) {
    *os << d.name;
}

class IndexRecreateTest : public IndexRecoveryTest,
                          public ::testing::WithParamInterface<IndexDamage> {
  protected:
    // 300 entries on disk with sound indexes, then the damage; the table open again with HACC3
    // and HACC4, and HACC2 tried (its reference, or -1).
    int damaged_and_reopened() {
        add_entries(0, 300);
        EXPECT_EQ(table_close_all(), 0);
        tables_reset_for_tests();
        GetParam().apply();
        table = table_use("HOMEACC2");
        by_acc = index_use("HACC3");
        by_nl = index_use("HACC4");
        int hacc2 = index_use("HACC2");
        clear_errors();
        return hacc2;
    }
};

TEST_P(IndexRecreateTest, WritesASoundIndexOfTheKeyGivenThatTheTableThenKeepsUp) {
    const int before = damaged_and_reopened();
    EXPECT_EQ(before >= 0, GetParam().opens);
    by_ref = index_recreate("HACC2", "REF");
    ASSERT_GE(by_ref, 0);
    EXPECT_TRUE(errors().empty()) << errors()[0].number;
    if (GetParam().opens) {
        EXPECT_EQ(by_ref, before);  // the reference held stays valid
    }
    EXPECT_EQ(index_disagreement(by_ref), "");
    // A record added now reaches all three indexes.
    ASSERT_EQ(add("NEW", 5, 5), 0);
    for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "") << ix;
    index_select(by_ref);
    EXPECT_EQ(table_seek_text("NEW"), kSeekFound);
    ASSERT_EQ(table_close_all(), 0);
    // On disk: a sound index of REF, closed cleanly, and no draft beside it.
    int error = 0;
    auto ndx = tables::NdxIndex::open("HACC2.NDX", tables::OpenMode::kReadOnly, &error);
    ASSERT_NE(ndx, nullptr) << "error " << error;
    EXPECT_EQ(ndx->expression(), "REF");
    EXPECT_FALSE(ndx->numeric());
    EXPECT_EQ(ndx->key_length(), 6);
    EXPECT_FALSE(ndx->not_closed_cleanly());
    std::string problem;
    EXPECT_TRUE(ndx->verify(&problem)) << problem;
    EXPECT_FALSE(tables::posix_file_system().exists("HACC2.NX_"));
}

INSTANTIATE_TEST_SUITE_P(States, IndexRecreateTest, ::testing::ValuesIn(kIndexDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// An index open already keeps the table's ordering index; one opened by the recreate becomes
// the ordering index, as index_use makes it, and joins the table's list.
TEST_F(IndexRecoveryTest, RecreateKeepsTheOrderOfAnOpenIndexAndOrdersByANewOne) {
    add_entries(0, 40);
    index_select(by_acc);
    EXPECT_EQ(index_recreate("HACC2", "REF"), by_ref);
    EXPECT_EQ(index_current(), by_acc);
    EXPECT_EQ(index_list(table), (std::vector<int>{by_ref, by_acc, by_nl}));
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    table = table_use("HOMEACC2");
    by_acc = index_use("HACC3");
    const int made = index_recreate("HACC4", "NL_NO");
    ASSERT_GE(made, 0);
    EXPECT_EQ(index_current(), made);
    EXPECT_EQ(index_list(table), (std::vector<int>{by_acc, made}));
    EXPECT_EQ(index_disagreement(made), "");
    EXPECT_TRUE(errors().empty());
}

// A key the table cannot give, or an index of another table, is refused: nothing changes.
TEST_F(IndexRecoveryTest, RecreateRefusesAKeyTheTableLacksAndAnotherTablesIndex) {
    add_entries(0, 40);
    ASSERT_EQ(table_flush(-1), 0);
    const std::vector<uint8_t> before = file_bytes("HACC2.NDX");
    EXPECT_EQ(index_recreate("HACC2", "NO_SUCH"), -1);
    EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorUnrecognizedValue});
    EXPECT_EQ(file_bytes("HACC2.NDX"), before);
    EXPECT_EQ(index_disagreement(by_ref), "");
    clear_errors();
    create_table("OTHER", test_support::entries_fields());
    ASSERT_GE(table_use("OTHER"), 0);
    EXPECT_EQ(index_recreate("HACC2", "REF"), -1);
    EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorCreatingFile});
    EXPECT_EQ(file_bytes("HACC2.NDX"), before);
}

// Stopped dead after any change it makes, the recreate leaves HACC2.NDX as it was or marked
// "not closed cleanly": never an index that looks sound and misses entries. The next use of
// the table opens it in step with the table and clears away the draft.
TEST_F(IndexRecoveryTest, RecreateStoppedAnywhereLeavesTheIndexAsItWasOrMarked) {
    add_entries(0, 200);
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    write_file("HACC2.NDX", std::vector<uint8_t>(512, 'x'));  // damaged: not an index
    const auto left = files_on_disk();
    int stops = 0;
    bool marked_seen = false;
    for (int nth = 1; nth < 200; ++nth) {
        SCOPED_TRACE("stopped at change " + std::to_string(nth));
        crash_leaving(left);
        std::remove("HACC2.NX_");
        bool fired = false;
        {
            FaultFileSystem fs;
            tables::set_file_system(&fs);
            table = table_use("HOMEACC2");
            fs.arm(tables_test::FaultOp::kAny, nth, true);
            index_recreate("HACC2", "REF");
            fired = fs.fired();
            tables_reset_for_tests();
            tables::set_file_system(nullptr);
        }
        const std::vector<uint8_t> now = file_bytes("HACC2.NDX");
        if (now != left.at("HACC2.NDX")) {
            int error = 0;
            auto ndx = tables::NdxIndex::open("HACC2.NDX", tables::OpenMode::kReadOnly, &error);
            ASSERT_NE(ndx, nullptr) << "error " << error;
            bool sound = ndx->verify(nullptr);
            size_t entries = 0;
            ndx->for_each([&](const uint8_t*, uint32_t) { ++entries; });
            // Either marked, or the rebuild got through to the end.
            EXPECT_TRUE(ndx->not_closed_cleanly() || (sound && entries == 200u)) << entries;
            marked_seen = marked_seen || ndx->not_closed_cleanly();
            ndx.reset();
            clear_errors();
            table = table_use("HOMEACC2");
            by_ref = index_use("HACC2");
            ASSERT_GE(by_ref, 0);
            EXPECT_EQ(index_disagreement(by_ref), "");
            EXPECT_TRUE(errors().empty());
            EXPECT_FALSE(tables::posix_file_system().exists("HACC2.NX_"));
            tables_reset_for_tests();
        }
        if (!fired) break;
        ++stops;
    }
    EXPECT_GT(stops, 5);
    EXPECT_TRUE(marked_seen);
}

}  // namespace
