// Every kept input of the fuzz targets, run through the same functions as the fuzzers: the seed
// corpus (the demonstration books' files, trimmed, and some damaged by hand) and the inputs the
// fuzzers found crashing or hanging once, kept so that the fault stays mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/books_support.h"
#include "fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

using Target = int (*)(const uint8_t*, size_t);

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> inputs_in(const std::string& folder) {
    std::vector<fs::path> files;
    fs::path dir = fs::path(HOMEBOOKS_SOURCE_DIR) / "tests/fuzz" / folder;
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Dot files keep an empty folder in git; they are no inputs.
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Folder {
    const char* name;
    const char* path;  // below tests/fuzz
    Target target;
    size_t at_least;  // inputs the folder must hold, so that a lost corpus does not pass
};

const Folder kFolders[] = {
    {"DbfCorpus", "corpus/dbf", fuzz_dbf, 6},
    {"NdxCorpus", "corpus/ndx", fuzz_ndx, 6},
    {"DbfRegressions", "regressions/dbf", fuzz_dbf, 0},
    {"NdxRegressions", "regressions/ndx", fuzz_ndx, 0},
};

class KeptInputsTest : public ::testing::TestWithParam<Folder> {};

TEST_P(KeptInputsTest, RunWithoutFault) {
    const Folder& folder = GetParam();
    std::vector<fs::path> files = inputs_in(folder.path);
    EXPECT_GE(files.size(), folder.at_least) << folder.path;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::vector<uint8_t> bytes = read_bytes(file);
        EXPECT_EQ(folder.target(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, KeptInputsTest, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// Inputs that showed a fault under a particular file system, each with what it did; they show
// it only under the address sanitizer (./test-sanitized, or the fuzz build).
//
// regressions/ndx/view_used_after_reserve_wrote (HACC3.NDX whose root block claims 0x7fff keys,
// run with HOMEBOOKS_FUZZ_RESERVE_BY_WRITING=1): the insert of a changed record reserves room
// (NdxBlocks::reserve -> make_room -> File::reserve); a file system using File's default reserve
// makes that room through write_at, which ends the file's read-only view, but NdxBlocks keeps
// map_ and reads the next block from the freed view (read_from_file, memcpy of 512 bytes: a
// heap-use-after-free with the in-memory file system). POSIX files are not hit: their reserve is
// posix_fallocate and their write_at keeps the view, but the fault file system with mappings or
// any later file system could be. make_room now takes the view anew after making room.
TEST(RegressionTest, IndexReadsItsViewAfterReserveWroteThroughTheFile) {
    fuzz_support::books_file_system().set_reserve_by_writing(true);
    std::vector<uint8_t> bytes =
        read_bytes(fs::path(HOMEBOOKS_SOURCE_DIR) /
                   "tests/fuzz/regressions/ndx/view_used_after_reserve_wrote");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(fuzz_ndx(bytes.data(), bytes.size()), 0);
    fuzz_support::books_file_system().set_reserve_by_writing(false);
}

}  // namespace
