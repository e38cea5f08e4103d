// Index blocks changed in place through a shared writable mapping (real files) against the
// block cache (file systems without such a mapping, here the fault file system with no fault
// armed): the same changes must leave the same file, byte for byte, and a process stopped dead
// must leave its changes and the "not closed cleanly" mark in the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"
#include "tables/fault_fs_support.h"
#include "tables/ndx.h"

namespace tables {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes char_key(uint32_t v, int length) {
    Bytes k(length, ' ');
    std::string text = std::to_string(v);
    std::memcpy(k.data(), text.data(), std::min<size_t>(text.size(), k.size()));
    return k;
}

Bytes num_key(double v) {
    Bytes k(8);
    ndx_numeric_key(v, k.data());
    return k;
}

struct Shape {
    bool numeric = false;
    int key_length = 8;
    bool unique = false;
};

// One run of changes against an index at path, opened and reopened as the case says.
using Script = std::function<void(const std::string& path)>;

struct SameBytesCase {
    const char* name;
    Script script;
};

void PrintTo(const SameBytesCase& c, std::ostream* os) {
    *os << c.name;
}

std::unique_ptr<NdxIndex> make(const std::string& path, const Shape& s) {
    return NdxIndex::create(path, "KEY", s.numeric, s.key_length, s.unique, OpenMode::kCreateNew,
                            nullptr);
}

void appends_in_order(const std::string& path) {
    auto index = make(path, Shape{true, 8, false});
    ASSERT_NE(index, nullptr);
    for (uint32_t r = 1; r <= 40000; ++r) ASSERT_EQ(index->insert(num_key(r * 0.5).data(), r), 0);
}

void random_inserts_and_removals(const std::string& path) {
    auto index = make(path, Shape{false, 10, false});
    ASSERT_NE(index, nullptr);
    std::mt19937 rng(7);
    std::vector<std::pair<Bytes, uint32_t>> live;
    for (uint32_t r = 1; r <= 20000; ++r) {
        Bytes k = char_key(rng() % 700, 10);  // many equal keys
        ASSERT_EQ(index->insert(k.data(), r), 0);
        live.emplace_back(k, r);
    }
    std::shuffle(live.begin(), live.end(), rng);
    for (size_t i = 0; i < live.size() / 2; ++i)
        ASSERT_EQ(index->remove(live[i].first.data(), live[i].second), 0);
}

// Closed and opened again between batches, flushed in between, a unique key refused, and a
// rebuild followed by more appends (the mapping is made again after the rebuild).
void reopen_flush_and_rebuild(const std::string& path) {
    Shape s{false, 6, true};
    {
        auto index = make(path, s);
        ASSERT_NE(index, nullptr);
        for (uint32_t r = 1; r <= 5000; ++r)
            ASSERT_EQ(index->insert(char_key(r * 7919 % 100000, 6).data(), r), 0);
        ASSERT_EQ(index->flush(), 0);
        for (uint32_t r = 5001; r <= 6000; ++r)
            ASSERT_EQ(index->insert(char_key(r * 7919 % 100000, 6).data(), r), 0);
        ASSERT_EQ(index->insert(char_key(7919, 6).data(), 9999), kErrorKeyNotUnique);
    }
    int error = 0;
    auto index = NdxIndex::open(path, OpenMode::kReadWrite, &error);
    ASSERT_NE(index, nullptr) << error;
    for (uint32_t r = 6001; r <= 9000; ++r)
        ASSERT_EQ(index->insert(char_key(r * 7919 % 100000, 6).data(), r), 0);
    ASSERT_EQ(index->rebuild(3000,
                             [](uint32_t r, uint8_t* out) {
                                 Bytes k = char_key(r * 31 % 5000, 6);
                                 std::memcpy(out, k.data(), k.size());
                                 return r % 3 != 0;
                             }),
              0);
    for (uint32_t r = 3001; r <= 12000; ++r)
        ASSERT_EQ(index->insert(char_key(100000 + r, 6).data(), r), 0);
}

class SameBytes : public ::testing::TestWithParam<SameBytesCase> {
  protected:
    test_support::TempDir dir_{"/tmp/ndx_map_test_"};
};

TEST_P(SameBytes, MappedAndCachedFilesAgree) {
    const std::string mapped = dir_.path() + "/MAPPED.NDX";
    const std::string cached = dir_.path() + "/CACHED.NDX";
    GetParam().script(mapped);
    tables_test::FaultFileSystem fault_fs;
    set_file_system(&fault_fs);
    GetParam().script(cached);
    set_file_system(nullptr);
    ASSERT_FALSE(fault_fs.fired());
    Bytes a = test_support::file_bytes(mapped);
    Bytes b = test_support::file_bytes(cached);
    ASSERT_GT(a.size(), 1024u);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the files differ";

    int error = 0;
    auto index = NdxIndex::open(mapped, OpenMode::kReadOnly, &error);
    ASSERT_NE(index, nullptr) << error;
    std::string problem;
    EXPECT_TRUE(index->verify(&problem)) << problem;
    EXPECT_FALSE(index->not_closed_cleanly());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SameBytes,
    ::testing::Values(SameBytesCase{"AppendsInOrder", appends_in_order},
                      SameBytesCase{"RandomInsertsAndRemovals", random_inserts_and_removals},
                      SameBytesCase{"ReopenFlushAndRebuild", reopen_flush_and_rebuild}),
    [](const auto& info) { return std::string(info.param.name); });

// A process that changed a mapped index and stopped without flushing or closing: its changes
// are in the file (the page cache holds them, as it holds written blocks), and so is the mark.
TEST(MappedIndex, StoppedProcessLeavesItsChangesAndTheMark) {
    test_support::TempDir dir("/tmp/ndx_map_test_");
    const std::string path = dir.path() + "/STOP.NDX";
    {
        auto index = make(path, Shape{true, 8, false});
        ASSERT_NE(index, nullptr);
        for (uint32_t r = 1; r <= 1000; ++r) ASSERT_EQ(index->insert(num_key(r).data(), r), 0);
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto index = NdxIndex::open(path, OpenMode::kReadWrite, nullptr);
        // A change inside the first leaf only: no new block, so the tree stays whole.
        bool ok = index && index->remove(num_key(1).data(), 1) == 0;
        _exit(ok ? 0 : 1);  // no flush, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    int error = 0;
    auto index = NdxIndex::open(path, OpenMode::kReadOnly, &error);
    ASSERT_NE(index, nullptr) << error;
    EXPECT_TRUE(index->not_closed_cleanly());
    NdxIndex::Cursor c;
    ASSERT_EQ(index->first(c), 0);
    EXPECT_EQ(c.recno, 2u);  // the removal reached the file
}

}  // namespace
}  // namespace tables
