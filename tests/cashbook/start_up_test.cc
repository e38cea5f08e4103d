// Opening the cashbook's tables and binding its references: every reference bound, the order
// each table is left in, and HOME3 locked by the end although it was first opened without its
// lock.
#include <cstdio>
#include <string>
#include <vector>

#include "cashbook/refs.h"
#include "cashbook_fixture.h"
#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/tables.h"

namespace cashbook_test {
namespace {

using cashbook::refs;

// Whether another open file description of the file finds it locked.
int locked_elsewhere(const char* file) {
    int error = 0;
    auto probe = tables::posix_file_system().open(file, tables::OpenMode::kReadWrite, &error);
    return probe ? probe->locked_elsewhere() : -1;
}

TEST_F(CashbookTest, StartUpBindsEveryReferenceAndLeavesTheTablesInTheirOrders) {
    start();
    const cashbook::CashbookRefs& r = refs();
    EXPECT_GE(r.options, 0);
    EXPECT_GE(r.entries, 0);
    EXPECT_GE(r.names, 0);
    // Each field handle names its field of its table: the width tells them apart.
    struct Field {
        FieldHandle handle;
        int table;
        int width;
    };
    const std::vector<Field> fields = {
        {r.option, r.options, 1},  {r.yourn, r.options, 15},   {r.from_acc, r.options, 2},
        {r.to_acc, r.options, 2},  {r.page, r.options, 2},     {r.pause, r.options, 1},
        {r.reptype, r.options, 1}, {r.ref, r.entries, 6},      {r.cb_no, r.entries, 1},
        {r.date, r.entries, 8},    {r.details, r.entries, 15}, {r.netrecd, r.entries, 8},
        {r.netpaid, r.entries, 8}, {r.nl_no, r.entries, 2},    {r.rec, r.entries, 2},
        {r.allnames, r.names, 15}, {r.cashb_no, r.names, 1},   {r.nominal_no, r.names, 2},
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields[i].handle >> 16, fields[i].table);
        EXPECT_EQ(field_len(fields[i].handle), fields[i].width);
    }
    struct Index {
        int ref;
        const char* name;
    };
    for (Index index : std::vector<Index>{{r.hom1, "HOM1.NDX"},
                                          {r.homind2, "HOMIND2.NDX"},
                                          {r.homind3, "HOMIND3.NDX"},
                                          {r.homind4, "HOMIND4.NDX"},
                                          {r.hom5, "HOM5.NDX"},
                                          {r.hom6, "HOM6.NDX"},
                                          {r.hom7, "HOM7.NDX"}}) {
        EXPECT_EQ(std::string(index_name(index.ref)), index.name);
    }
    // The names are selected; each table is ordered by the index it opened last.
    EXPECT_EQ(table_select(r.options), r.names);
    EXPECT_EQ(index_current(), r.hom1);
    table_select(r.entries);
    EXPECT_EQ(index_current(), r.homind2);
    table_select(r.names);
    EXPECT_EQ(index_current(), r.hom5);
    // All three locked, HOME3 too.
    EXPECT_EQ(locked_elsewhere("HOME1.DBF"), 1);
    EXPECT_EQ(locked_elsewhere("HOMECB.DBF"), 1);
    EXPECT_EQ(locked_elsewhere("HOME3.DBF"), 1);
    stop();
    EXPECT_EQ(locked_elsewhere("HOME3.DBF"), 0);
}

// A table whose file is missing is reported when it is first opened, not a second time; the other
// tables are bound.
TEST_F(CashbookTest, StartUpWithoutTheEntriesTableBindsTheOthers) {
    std::remove("HOMECB.DBF");
    std::vector<std::string> errors;
    screen.set_on_read([&] {
        for (int row = 0; row < 25; ++row) {
            std::string line = screen.row_text(row);
            if (line.find("Error Number:") != std::string::npos) errors.push_back(line);
        }
    });
    start();
    EXPECT_EQ(refs().entries, -1);
    EXPECT_EQ(refs().homind2, -1);
    EXPECT_EQ(refs().cb_no, -1);
    EXPECT_GE(refs().options, 0);
    EXPECT_GE(refs().names, 0);
    EXPECT_GE(refs().hom7, 0);
    EXPECT_GE(refs().nominal_no, 0);
    // One opening error, then the three indexes' and eight fields' own.
    ASSERT_EQ(errors.size(), 12u);
    EXPECT_NE(errors[0].find(std::to_string(tables::kErrorOpeningFile)), std::string::npos)
        << errors[0];
    for (size_t i = 1; i < errors.size(); ++i) {
        EXPECT_NE(errors[i].find(std::to_string(tables::kErrorNoOpenDatabase)), std::string::npos)
            << errors[i];
    }
    stop();
}

}  // namespace
}  // namespace cashbook_test
