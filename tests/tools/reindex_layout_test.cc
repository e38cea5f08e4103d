// `homebooks reindex` takes every key from the program's field offsets, so a table of another
// layout is refused with one line and exit code 1 before any file is touched.
#include <gtest/gtest.h>

#include <functional>

#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// HOMEACC2.DBF of the demo: REF C 6, ACC_NO N 3, DATE D 8, DETAILS C 15, NETRECD N 8.2, ...
constexpr size_t kDescriptor = 32;
size_t descriptor(int field) {
    return 32 + kDescriptor * size_t(field - 1);
}

struct LayoutCase {
    const char* name;
    std::function<void(std::string&)> change;  // on the bytes of HOMEACC2.DBF
    const char* difference;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

const LayoutCase kLayouts[] = {
    {"RenamedField", [](std::string& b) { b[descriptor(2) + 4] = 'X'; },
     "field 2 is ACC_XO N 3.0, expected ACC_NO N 3.0"},
    {"CharacterForNumber", [](std::string& b) { b[descriptor(2) + 11] = 'C'; },
     "field 2 is ACC_NO C 3, expected ACC_NO N 3.0"},
    {"LengthsSwapped",
     [](std::string& b) {
         b[descriptor(1) + 16] = 3;  // REF 3 and ACC_NO 6: the same record length
         b[descriptor(2) + 16] = 6;
     },
     "field 1 is REF C 3, expected REF C 6"},
    {"OtherDecimals", [](std::string& b) { b[descriptor(5) + 17] = 0; },
     "field 5 is NETRECD N 8.0, expected NETRECD N 8.2"},
    {"OneFieldFewer",
     [](std::string& b) {
         // REC, the last field, dropped: its descriptor becomes the terminator.
         const size_t last = descriptor(8);
         b.resize(last);
         b.push_back(0x0D);
         const size_t header = b.size();
         b[8] = char(header & 0xFF);
         b[9] = char(header >> 8);
         const int record = uint8_t(b[10]) - 2;
         b[10] = char(record);
         b.append(std::string(size_t(u32_at(b, 4)) * size_t(record), ' '));
         b.push_back(0x1A);
     },
     "7 fields, expected 8"},
};

class ReindexLayoutTest : public TempDirTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ReindexLayoutTest, ATableOfAnotherLayoutIsRefusedAndNothingIsTouched) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    std::string bytes = read_file("HOMEACC2.DBF");
    GetParam().change(bytes);
    write_file("HOMEACC2.DBF", bytes);
    const auto before = snapshot_directory();
    RunResult r = run_homebooks({"reindex"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("homebooks: HOMEACC2.DBF: not the accounts layout (") +
                         GetParam().difference + "); no index was rebuilt\n");
    EXPECT_EQ(snapshot_directory(), before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReindexLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TempDirTest, ReindexOfTheProgramsLayoutStillRebuildsEveryIndex) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    RunResult r = run_homebooks({"reindex"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("HACC3.NDX: rebuilt"), std::string::npos) << r.out;
}

// A table the table layer refuses is named with what is wrong with it.
TEST_F(TempDirTest, ReindexSaysWhyATableIsRefused) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    std::string bytes = read_file("HOMEACC2.DBF");
    bytes[descriptor(4) + 11] = 'D';  // DETAILS C 15 becomes a date of 15 bytes
    write_file("HOMEACC2.DBF", bytes);
    const auto before = snapshot_directory();
    RunResult r = run_homebooks({"reindex"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "homebooks: HOMEACC2.DBF: not a readable dBASE table (File is not a Database): "
              "field DETAILS: date length 15 (8); no index was rebuilt\n");
    EXPECT_EQ(snapshot_directory(), before);
}

}  // namespace
}  // namespace tool_tests
