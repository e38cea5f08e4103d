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
        if (entry.is_regular_file()) files.push_back(entry.path());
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

}  // namespace
