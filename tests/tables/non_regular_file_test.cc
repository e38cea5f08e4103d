// A FIFO, device or directory named like a table or index file is refused at once when it is
// opened: the layer reports it as a file that does not open (error 120) and goes on, and never
// waits in open() for a writer, as reading a FIFO would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "table_fixture_support.h"
#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// Ends the test process if something blocks instead of refusing, so that a fault fails the run
// rather than hanging it.
class BlockingGuard {
  public:
    BlockingGuard() { ::alarm(20); }
    ~BlockingGuard() { ::alarm(0); }
};

enum class Kind { kFifo, kDirectory };

void make_node(const std::string& name, Kind kind) {
    if (kind == Kind::kFifo) {
        ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
    } else {
        ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
    }
}

struct NodeCase {
    const char* name;
    Kind kind;
    int os_error;  // what the POSIX file system gives for it
};

const NodeCase kNodes[] = {
    {"Fifo", Kind::kFifo, ENODEV},
    {"Directory", Kind::kDirectory, EISDIR},
};

class NonRegularFileTest : public TableTest, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(NonRegularFileTest, EveryOpenModeRefusesIt) {
    make_node("HOMEACC2.DBF", GetParam().kind);
    BlockingGuard guard;
    for (tables::OpenMode mode : {tables::OpenMode::kReadOnly, tables::OpenMode::kReadWrite,
                                  tables::OpenMode::kCreateOrTrunc}) {
        int e = 0;
        auto file = tables::posix_file_system().open("HOMEACC2.DBF", mode, &e);
        EXPECT_TRUE(file == nullptr) << int(mode);
        EXPECT_EQ(e, GetParam().os_error) << int(mode);
    }
}

TEST_P(NonRegularFileTest, TableUseReportsOpeningFileAndTheNextTableOpens) {
    make_node("HOMEACC2.DBF", GetParam().kind);
    create_table("HOME3", {{"ALLNAMES", 'C', 15, 0, 0}, {"CB_NO", 'N', 1, 0, 0}});
    BlockingGuard guard;
    table_init();
    EXPECT_EQ(table_use("HOMEACC2"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorOpeningFile);
    EXPECT_EQ(errors()[0].lines, std::vector<std::string>{"HOMEACC2.DBF"});
    EXPECT_GE(table_use("HOME3"), 0);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_P(NonRegularFileTest, IndexUseReportsOpeningFileAndTheTableGoesOn) {
    create_table("HOME3", {{"ALLNAMES", 'C', 15, 0, 0}, {"CB_NO", 'N', 1, 0, 0}});
    make_node("HOM7.NDX", GetParam().kind);
    BlockingGuard guard;
    table_init();
    ASSERT_GE(table_use("HOME3"), 0);
    EXPECT_EQ(index_use("HOM7"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorOpeningFile);
    EXPECT_EQ(table_top(), kMoveAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularFileTest, ::testing::ValuesIn(kNodes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
