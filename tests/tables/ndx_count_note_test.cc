// The key count kept beside an index file (ndx_count_note.h): which states of the file leave its
// note believed, so that opening knows the count without a walk, and which do not.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "support/files.h"
#include "tables/fault_fs_support.h"
#include "tables/ndx.h"

namespace tables {
namespace {

// Checks the count remembered for an index by preparing a file, opening it read-only and asking
// for the known count before anything has walked the keys. The first test runs a table of cases:
// each one's function builds its file under a path of its own, then noted_count opens that file
// and the result is compared with the expected count. The second test swaps in another file system
// for the whole process, so it has to put the default back at its end.
std::vector<uint8_t> num_key(double v) {
    std::vector<uint8_t> k(8);
    ndx_numeric_key(v, k.data());
    return k;
}

// An index of n keys written and closed by this layer.
void write_index(const std::string& path, uint32_t n) {
    auto index = NdxIndex::create(path, "KEY", true, 8, false, OpenMode::kCreateOrTrunc, nullptr);
    ASSERT_NE(index, nullptr);
    // Only seven different keys occur, 0 to 6, so 300 records give many equal keys; the expected
    // counts are of entries, not of distinct keys.
    for (uint32_t r = 1; r <= n; ++r) ASSERT_EQ(index->insert(num_key(r % 7).data(), r), 0);
}

// Gives -2 when the open fails, which no case expects, so a refused file cannot pass for one
// without a known count (-1).
int64_t noted_count(const std::string& path) {
    int error = 0;
    auto index = NdxIndex::open(path, OpenMode::kReadOnly, &error);
    return index ? index->known_key_count() : -2;
}

struct NoteCase {
    const char* what;
    // Brings the file at path into the state of the case.
    std::function<void(const std::string& path)> make;
    int64_t believed;  // the count opening knows, -1 for none
};

// Leaves size and content as they were, so the -1 expected afterwards cannot come from comparing
// either of them.
void rewrite_bytes(const std::string& path) {
    const std::vector<uint8_t> bytes = test_support::file_bytes(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(CountNote, BelievedOnlyForTheBytesItsKeysWereCountedIn) {
    const NoteCase cases[] = {
        {"closed after inserts", [](const std::string& p) { write_index(p, 300); }, 300},
        {"closed after removals",
         [](const std::string& p) {
             write_index(p, 300);
             auto index = NdxIndex::open(p, OpenMode::kReadWrite, nullptr);
             // An entry is named by key and record number together, so the key is computed as in
             // write_index: record 8 goes under key 1, as record 1 does. 300 less 20 leaves 280.
             for (uint32_t r = 1; r <= 20; ++r)
                 ASSERT_EQ(index->remove(num_key(r % 7).data(), r), 0);
         },
         280},
        {"rebuilt",
         [](const std::string& p) {
             write_index(p, 10);
             auto index = NdxIndex::open(p, OpenMode::kReadWrite, nullptr);
             // The 10 entries written before are replaced, not added to: records 5, 10 and so on
             // to 50 are skipped, leaving 50 - 10 = 40.
             ASSERT_EQ(index->rebuild(50,
                                      [](uint32_t r, uint8_t* key) {
                                          ndx_numeric_key(r, key);
                                          return r % 5 != 0;  // 40 of them
                                      }),
                       0);
         },
         40},
        {"its bytes written again by another program, unchanged",
         [](const std::string& p) {
             write_index(p, 300);
             rewrite_bytes(p);
         },
         -1},
        {"made longer by another program",
         [](const std::string& p) {
             write_index(p, 300);
             struct stat st;
             ASSERT_EQ(::stat(p.c_str(), &st), 0);
             // Growing the file this way appends 512 zero bytes and leaves the index's own blocks
             // untouched.
             ASSERT_EQ(::truncate(p.c_str(), st.st_size + 512), 0);
         },
         -1},
        {"copied with its time and note",
         [](const std::string& p) {
             write_index(p + ".orig", 120);
             const std::string copy = "cp -a " + test_support::shell_quoted(p + ".orig") + " " +
                                      test_support::shell_quoted(p);
             ASSERT_EQ(std::system(copy.c_str()), 0);
         },
         120},
        {"copied without them",
         [](const std::string& p) {
             write_index(p + ".orig", 120);
             // Without -a the copy gets a fresh modification time, though its bytes equal the
             // original's.
             const std::string copy = "cp " + test_support::shell_quoted(p + ".orig") + " " +
                                      test_support::shell_quoted(p);
             ASSERT_EQ(std::system(copy.c_str()), 0);
         },
         -1},
        {"left marked by a change not flushed",
         [](const std::string& p) {
             write_index(p, 300);
             auto index = NdxIndex::open(p, OpenMode::kReadWrite, nullptr);
             // The file was closed with 300 entries and this makes 301 in memory; after the
             // abandoned close neither number may be reported.
             ASSERT_EQ(index->insert(num_key(1).data(), 301), 0);
             index->close_without_writing();
         },
         -1},
    };
    test_support::TempDir dir("/tmp/ndx_count_note_test_");
    int n = 0;
    for (const NoteCase& c : cases) {
        const std::string path = dir.path() + "/N" + std::to_string(n++) + ".NDX";
        // A failed ASSERT inside the function returns from that function only, so the check below
        // and the remaining cases still run.
        c.make(path);
        EXPECT_EQ(noted_count(path), c.believed) << c.what;
    }
}

// Where the file system keeps no notes (here the fault file system), the count is not known
// without a walk, and the walk gives it.
TEST(CountNote, AFileSystemWithoutNotesLeavesTheCountToTheWalk) {
    test_support::TempDir dir("/tmp/ndx_count_note_test_");
    tables_test::FaultFileSystem faults;
    set_file_system(&faults);
    const std::string path = dir.path() + "/F.NDX";
    write_index(path, 64);
    int error = 0;
    auto index = NdxIndex::open(path, OpenMode::kReadOnly, &error);
    ASSERT_NE(index, nullptr);
    // Has to come before key_count(), whose walk makes the count known from then on.
    EXPECT_EQ(index->known_key_count(), -1);
    EXPECT_EQ(index->key_count(), 64);
    EXPECT_EQ(index->known_key_count(), 64);
    set_file_system(nullptr);
}

}  // namespace
}  // namespace tables
