// Room on the disk: File::reserve allocates what it is asked for and keeps what is there, an
// index open for changes has no holes a store could fall into, and a reserve the disk refuses
// (the fault file system's) fails the insert whole, at any growth of the index, in place or
// through the cache, with every entry inserted before it kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "tables/fault_fs_support.h"
#include "tables/file.h"
#include "tables/ndx.h"

namespace tables {
namespace {

using tables_test::FaultFileSystem;
using tables_test::FaultOp;
using Bytes = std::vector<uint8_t>;

struct OnDisk {
    uint64_t size = 0;
    uint64_t allocated = 0;
};

OnDisk on_disk(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return {uint64_t(st.st_size), uint64_t(st.st_blocks) * 512};
}

// --- File::reserve ------------------------------------------------------------------------------

// A POSIX file that does not make room itself: File's own reserve, by writing, runs.
class WritingReserve : public File {
  public:
    explicit WritingReserve(std::unique_ptr<File> f) : f_(std::move(f)) {}
    int64_t read_at(uint64_t o, void* b, size_t n) override { return f_->read_at(o, b, n); }
    int write_at(uint64_t o, const void* d, size_t n) override { return f_->write_at(o, d, n); }
    int sync() override { return f_->sync(); }
    int truncate(uint64_t size) override { return f_->truncate(size); }
    int64_t size() override { return f_->size(); }
    int lock(bool wait) override { return f_->lock(wait); }
    int unlock() override { return f_->unlock(); }

  private:
    std::unique_ptr<File> f_;
};

struct ReserveCase {
    const char* name;
    bool own_reserve;  // false: File's reserve by writing
};

void PrintTo(const ReserveCase& c, std::ostream* os) {
    *os << c.name;
}

class Reserve : public ::testing::TestWithParam<ReserveCase> {
  protected:
    std::unique_ptr<File> open(const std::string& path) {
        auto f = posix_file_system().open(path, OpenMode::kReadWrite, nullptr);
        if (f && !GetParam().own_reserve) return std::make_unique<WritingReserve>(std::move(f));
        return f;
    }
    test_support::TempDir dir_{"/tmp/disk_room_test_"};
};

// A sparse file with bytes at both ends of a hole; a range over all of it and beyond.
TEST_P(Reserve, AllocatesTheRangeAndKeepsTheBytesInIt) {
    constexpr uint64_t kFar = 200 * 1024;
    constexpr uint64_t kEnd = 512 * 1024;
    const std::string path = dir_.path() + "/SPARSE.BIN";
    {
        auto f = posix_file_system().open(path, OpenMode::kCreateNew, nullptr);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->write_at(0, "first", 5), 0);
        ASSERT_EQ(f->write_at(kFar, "last", 4), 0);
    }
    ASSERT_LT(on_disk(path).allocated, kFar);  // the hole takes no room yet

    auto f = open(path);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->reserve(3, kEnd - 3), 0);
    f.reset();

    OnDisk d = on_disk(path);
    EXPECT_EQ(d.size, kEnd);
    EXPECT_GE(d.allocated, kEnd);
    Bytes bytes = test_support::file_bytes(path);
    ASSERT_EQ(bytes.size(), kEnd);
    Bytes expected(kEnd, 0);
    std::memcpy(expected.data(), "first", 5);
    std::memcpy(expected.data() + kFar, "last", 4);
    EXPECT_TRUE(bytes == expected);
}

INSTANTIATE_TEST_SUITE_P(Files, Reserve,
                         ::testing::Values(ReserveCase{"Posix", true},
                                           ReserveCase{"ByWriting", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- An index and its room ----------------------------------------------------------------------

constexpr uint32_t kEntries = 40000;
constexpr uint32_t kFlushEvery = 5000;

Bytes key_of(uint32_t recno) {
    char text[16];
    std::snprintf(text, sizeof text, "%08u", unsigned(recno * 2654435761u % 100000007u));
    return Bytes(text, text + 8);
}

// An index open for changes has room on the disk for every block of its file, the blocks made
// ahead of the tree included: a store into any of them through the mapping cannot meet a hole.
TEST(IndexRoom, AnIndexOpenForChangesHasNoHoles) {
    test_support::TempDir dir("/tmp/disk_room_test_");
    const std::string path = dir.path() + "/ROOM.NDX";
    auto index = NdxIndex::create(path, "KEY", false, 8, false, OpenMode::kCreateNew, nullptr);
    ASSERT_NE(index, nullptr);
    for (uint32_t r = 1; r <= kEntries; ++r) {
        ASSERT_EQ(index->insert(key_of(r).data(), r), 0);
        if (r % kFlushEvery == 0) {
            OnDisk d = on_disk(path);
            EXPECT_GE(d.allocated, d.size) << "after " << r << " entries";
        }
    }
}

struct Inserted {
    uint32_t count = 0;  // the inserts that returned 0, all before the failure
    int failure = 0;
};

// Inserts 1 .. kEntries, flushing every kFlushEvery, until an insert or a flush fails.
Inserted insert_until_failure(NdxIndex& index) {
    Inserted done;
    for (uint32_t r = 1; r <= kEntries && done.failure == 0; ++r) {
        done.failure = index.insert(key_of(r).data(), r);
        if (done.failure == 0) done.count = r;
        if (done.failure == 0 && r % kFlushEvery == 0) done.failure = index.flush();
    }
    return done;
}

struct RoomMode {
    const char* name;
    bool in_place;  // the file system offers mappings: blocks are changed in place
};

void PrintTo(const RoomMode& m, std::ostream* os) {
    *os << m.name;
}

class RefusedRoom : public ::testing::TestWithParam<RoomMode> {
  protected:
    void SetUp() override {
        fs_.offer_mappings(GetParam().in_place);
        set_file_system(&fs_);
    }
    void TearDown() override { set_file_system(nullptr); }

    std::unique_ptr<NdxIndex> fresh_index() {
        auto index =
            NdxIndex::create(path_, "KEY", false, 8, false, OpenMode::kCreateOrTrunc, nullptr);
        // A small cache, so that changed blocks are also written back between flushes.
        if (index && !GetParam().in_place) {
            EXPECT_EQ(index->set_cache_blocks(64), 0);
        }
        return index;
    }

    // The record numbers in the file, which must be a sound index; *marked tells whether it
    // carries the "not closed cleanly" mark.
    std::vector<uint32_t> recnos_on_disk(bool* marked) {
        std::vector<uint32_t> recnos;
        int error = 0;
        auto index = NdxIndex::open(path_, OpenMode::kReadOnly, &error);
        EXPECT_NE(index, nullptr) << error;
        if (!index) return recnos;
        *marked = index->not_closed_cleanly();
        std::string problem;
        EXPECT_TRUE(index->verify(&problem)) << problem;
        index->for_each([&](const uint8_t*, uint32_t recno) { recnos.push_back(recno); });
        std::sort(recnos.begin(), recnos.end());
        return recnos;
    }

    FaultFileSystem fs_;
    test_support::TempDir dir_{"/tmp/disk_room_test_"};
    std::string path_ = dir_.path() + "/HACC2.NDX";
};

std::vector<uint32_t> one_to(uint32_t n) {
    std::vector<uint32_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = i + 1;
    return v;
}

TEST_P(RefusedRoom, FailsTheInsertWholeAtEveryGrowth) {
    fs_.arm(FaultOp::kReserve, 1 << 30);  // counts, never fires
    {
        auto index = fresh_index();
        ASSERT_NE(index, nullptr);
        ASSERT_EQ(insert_until_failure(*index).failure, 0);
    }
    const int growths = fs_.count(FaultOp::kReserve);
    ASSERT_GE(growths, 4);

    for (int nth = 1; nth <= growths; ++nth) {
        SCOPED_TRACE("growth " + std::to_string(nth));
        Inserted done;
        {
            auto index = fresh_index();
            ASSERT_NE(index, nullptr);
            fs_.arm(FaultOp::kReserve, nth, true);
            done = insert_until_failure(*index);
            EXPECT_EQ(done.failure, kErrorWritingFile);
            // Still no room: the next insert fails the same way, and the tree stays whole.
            EXPECT_EQ(index->insert(key_of(done.count + 1).data(), done.count + 1),
                      kErrorWritingFile);
            std::string problem;
            EXPECT_TRUE(index->verify(&problem)) << problem;
            fs_.disarm();
        }
        bool marked = false;
        EXPECT_EQ(recnos_on_disk(&marked), one_to(done.count));
        EXPECT_TRUE(marked);  // the refused inserts are missing: rebuilt when next opened
    }
}

// A disk with room for the blocks an insert needs, but not for the chunk made ahead: the index
// goes on, using the last of the space.
TEST_P(RefusedRoom, ARefusedChunkAheadGoesOnWithTheBlocksNeeded) {
    for (int nth = 1; nth <= 3; ++nth) {
        SCOPED_TRACE("growth " + std::to_string(nth));
        {
            auto index = fresh_index();
            ASSERT_NE(index, nullptr);
            fs_.arm(FaultOp::kReserve, nth, false);
            EXPECT_EQ(insert_until_failure(*index).failure, 0);
            EXPECT_TRUE(fs_.fired());
        }
        bool marked = true;
        EXPECT_EQ(recnos_on_disk(&marked), one_to(kEntries));
        EXPECT_FALSE(marked);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RefusedRoom,
                         ::testing::Values(RoomMode{"InPlace", true}, RoomMode{"Cached", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tables
