// The browse screen's Modify command on a record's numeric fields: a number typed into a field
// replaces the value the record held, and the record is written with it.
#include <string>

#include "browse_fixture.h"

namespace browse_test {
namespace {

using toolkit::kKeyEnter;
using toolkit::kKeyRight;

constexpr int kNetpaidOffset = 41;
constexpr int kRecOffset = 52;

class BrowseNumberFieldsTest : public BrowseTest {
  protected:
    void SetUp() override {
        BrowseTest::SetUp();
        make_entries();
        const EntryFields& f = entry_fields();
        record_blank();
        field_assign_str(f.ref, "E1");
        field_assign_int(f.acc_no, 0);
        field_assign_str(f.date, "20240115");
        field_assign_str(f.details, "Sale");
        field_assign_double(f.netrecd, 2148.67);
        field_assign_double(f.netpaid, 0);
        field_assign_int(f.nl_no, 150);
        field_assign_int(f.rec, 0);
        ASSERT_EQ(table_append(), 0);
        table_flush(-1);
        table_top();
    }
};

TEST_F(BrowseNumberFieldsTest, NumbersTypedOverTheRowReplaceItsValues) {
    screen.push_keys({'M', kKeyEnter});                 // REF kept
    screen.push_keys({'9', '9', kKeyEnter});            // ACC_NO "  0"
    screen.push_keys({kKeyEnter, kKeyEnter});           // DATE and DETAILS kept
    screen.push_keys({'1', '2', '3', '4', kKeyEnter});  // NETRECD " 2148.67"
    screen.push_keys({'.', '5', kKeyEnter});            // NETPAID "    0.00"
    screen.push_keys({kKeyRight, '6', kKeyEnter});      // NL_NO "150", edited in place
    screen.push_keys({'3', kKeyEnter});                 // REC " 0", the last field
    run_browse({});
    EXPECT_EQ(file_field(1, kAccOffset, 3), " 99");
    EXPECT_EQ(file_field(1, kNetrecdOffset, 8), " 1234.00");
    EXPECT_EQ(file_field(1, kNetpaidOffset, 8), "    0.50");
    EXPECT_EQ(file_field(1, kNlOffset, 3), "160");
    EXPECT_EQ(file_field(1, kRecOffset, 2), " 3");
    EXPECT_EQ(file_field(1, kRefOffset, 6), "E1    ");
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace browse_test
