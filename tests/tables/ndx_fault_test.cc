// Index files under failing writes: every failure is reported, never a crash; what is left on
// disk opens cleanly or is refused, and a rebuild repairs it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tables/fault_fs_support.h"
#include "tables/ndx.h"

namespace tables {
namespace {

using tables_test::FaultFileSystem;
using tables_test::FaultOp;

std::vector<uint8_t> key_of(uint32_t recno) {
    std::vector<uint8_t> k(6, ' ');
    std::string text = std::to_string(recno * 7919 % 2000);
    std::memcpy(k.data(), text.data(), text.size());
    return k;
}

class NdxFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/ndx_fault_XXXXXX";
        dir_ = mkdtemp(name);
        path_ = dir_ + "/HACC2.NDX";
        set_file_system(&fs_);
    }
    void TearDown() override {
        set_file_system(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // Opens what is on disk: refused as not an index, or walkable to its end.
    void expect_clean_open() {
        int error = 0;
        auto index = NdxIndex::open(path_, OpenMode::kReadWrite, &error);
        if (!index) {
            EXPECT_EQ(error, kErrorNotAnIndex);
            return;
        }
        NdxIndex::Cursor c;
        int steps = 0;
        int r = index->first(c);
        while (r == 0 && steps < 10000) {
            r = index->next(c);
            ++steps;
        }
        EXPECT_LT(steps, 10000);
        std::string problem;
        index->verify(&problem);
    }

    // A rebuild from the records repairs whatever the failure left.
    void expect_rebuild_repairs(uint32_t count) {
        auto index =
            NdxIndex::create(path_, "REF", false, 6, false, OpenMode::kCreateOrTrunc, nullptr);
        ASSERT_NE(index, nullptr);
        ASSERT_EQ(index->rebuild(count,
                                 [](uint32_t r, uint8_t* out) {
                                     std::memcpy(out, key_of(r).data(), 6);
                                     return true;
                                 }),
                  0);
        std::string problem;
        EXPECT_TRUE(index->verify(&problem)) << problem;
        size_t n = 0;
        EXPECT_TRUE(index->for_each([&](const uint8_t*, uint32_t) { ++n; }));
        EXPECT_EQ(n, count);
    }

    FaultFileSystem fs_;
    std::string dir_;
    std::string path_;
};

TEST_F(NdxFaults, FailedWriteBackDuringInsertsIsReported) {
    for (int nth = 1; nth <= 40; nth += 3) {
        {
            auto index =
                NdxIndex::create(path_, "REF", false, 6, false, OpenMode::kCreateOrTrunc, nullptr);
            ASSERT_NE(index, nullptr);
            ASSERT_EQ(index->set_cache_blocks(64), 0);
            fs_.arm(FaultOp::kWrite, nth, true);
            int failure = 0;
            for (uint32_t r = 1; r <= 3000 && failure == 0; ++r) {
                failure = index->insert(key_of(r).data(), r);
            }
            if (failure == 0) failure = index->flush();
            EXPECT_EQ(failure, kErrorWritingFile) << nth;
        }  // the closing flush fails too and must not crash
        fs_.disarm();
        expect_clean_open();
        expect_rebuild_repairs(3000);
    }
}

// A process that stops dead at its Nth change to the file system after a flush, while inserts
// go through a small cache (evicted blocks reach the file between flushes) and a flush follows:
// what it leaves is marked "not closed cleanly", or is a sound tree holding the entries of the
// first flush or of the second. A changed block reaching the file before the mark, or a flush
// writing the header (which clears the mark) before the changed blocks, breaks this.
TEST_F(NdxFaults, StoppingAtAnyChangeLeavesTheMarkOrAWholeTree) {
    constexpr uint32_t kFlushed = 500;
    constexpr uint32_t kChanged = 1500;
    // Returns the number of changes made after the first flush (all of them when stop_at is 0).
    auto run = [&](int stop_at) {
        auto index =
            NdxIndex::create(path_, "REF", false, 6, false, OpenMode::kCreateOrTrunc, nullptr);
        EXPECT_NE(index, nullptr);
        EXPECT_EQ(index->set_cache_blocks(64), 0);
        for (uint32_t r = 1; r <= kFlushed; ++r) EXPECT_EQ(index->insert(key_of(r).data(), r), 0);
        EXPECT_EQ(index->flush(), 0);
        fs_.arm(FaultOp::kAny, stop_at > 0 ? stop_at : 1 << 30, true);
        for (uint32_t r = kFlushed + 1; r <= kChanged; ++r) {
            if (index->insert(key_of(r).data(), r) != 0) break;
        }
        index->flush();
        index.reset();  // closing: a flush and a truncate
        int changes = fs_.count(FaultOp::kAny);
        fs_.disarm();
        return changes;
    };
    const int changes = run(0);
    ASSERT_GT(changes, 100);  // evictions wrote blocks before the flush
    for (int stop_at = 1; stop_at <= changes + 1; ++stop_at) {
        SCOPED_TRACE("stopped at change " + std::to_string(stop_at));
        run(stop_at);
        int error = 0;
        auto left = NdxIndex::open(path_, OpenMode::kReadOnly, &error);
        ASSERT_NE(left, nullptr) << error;
        if (left->not_closed_cleanly()) continue;  // it is rebuilt before use
        std::string problem;
        EXPECT_TRUE(left->verify(&problem)) << problem;
        size_t n = 0;
        EXPECT_TRUE(left->for_each([&](const uint8_t*, uint32_t) { ++n; }));
        EXPECT_TRUE(n == kFlushed || n == kChanged) << n << " entries";
    }
}

TEST_F(NdxFaults, FailedRebuildLeavesARefusedOrSoundFile) {
    for (int nth = 1; nth <= 6; ++nth) {
        for (FaultOp op : {FaultOp::kWrite, FaultOp::kTruncate, FaultOp::kCreate}) {
            {
                auto index = NdxIndex::create(path_, "REF", false, 6, false,
                                              OpenMode::kCreateOrTrunc, nullptr);
                ASSERT_NE(index, nullptr);
                for (uint32_t r = 1; r <= 500; ++r) index->insert(key_of(r).data(), r);
                ASSERT_EQ(index->flush(), 0);
                index->set_sort_run_bytes(4096);  // runs spill to temporary files
                fs_.arm(op, nth, true);
                int r = index->rebuild(5000, [](uint32_t rec, uint8_t* out) {
                    std::memcpy(out, key_of(rec).data(), 6);
                    return true;
                });
                if (fs_.fired()) {
                    EXPECT_NE(r, 0) << nth;
                } else {
                    EXPECT_EQ(r, 0) << nth;
                }
            }
            fs_.disarm();
            expect_clean_open();
            // No temporary run file is left behind.
            for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
                EXPECT_EQ(entry.path().filename(), "HACC2.NDX");
            }
            expect_rebuild_repairs(5000);
        }
    }
}

}  // namespace
}  // namespace tables
