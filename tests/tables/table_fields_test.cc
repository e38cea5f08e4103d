// Field handles and the field functions.
#include <gtest/gtest.h>

#include <cstring>

#include "table_fixture_support.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// The bodies rely on EntriesTest::SetUp having left HOMEACC2 open and selected, with ref, acc_no
// and the other handles already looked up.
class FieldsTest : public EntriesTest {};

TEST_F(FieldsTest, HandlesNameTableAndField) {
    // A handle carries the table reference above bit 16 and the field's position from 0 below it,
    // so REF is 0 and REC, the eighth field, is 7.
    EXPECT_EQ(ref, FieldHandle(table << 16 | 0));
    EXPECT_EQ(rec, FieldHandle(table << 16 | 7));
    EXPECT_EQ(f4ref(" details "), details);  // any case and surrounding blanks
    EXPECT_EQ(field_len(details), 15);
    EXPECT_EQ(field_offset(ref), 1);  // after the deletion flag
    // The deletion flag takes 1 byte, REF 6 and ACC_NO 3, which puts DATE at offset 10.
    EXPECT_EQ(field_offset(date), 1 + 6 + 3);
    EXPECT_EQ(field_offset(-1), -1);
    EXPECT_EQ(field_type(date), 'D');
    EXPECT_EQ(field_decimals(netrecd), 2);
    EXPECT_STREQ(field_name(nl_no), "NL_NO");
    EXPECT_EQ(field_len(-1), -1);
    // Position 8 is one past REC, the last field, and the next line names a table reference that
    // is not open; both must give -1 like a negative handle.
    EXPECT_EQ(field_len(FieldHandle(table << 16 | 8)), -1);
    EXPECT_EQ(field_len(FieldHandle(7 << 16)), -1);
    EXPECT_EQ(field_ptr(-1), nullptr);
    EXPECT_EQ(field_type(-1), 0);
}

TEST_F(FieldsTest, UnknownFieldIs270WithItsName) {
    EXPECT_EQ(f4ref("NOSUCH"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorUnrecognizedField);
    EXPECT_EQ(errors()[0].lines, std::vector<std::string>{"NOSUCH"});
}

TEST_F(FieldsTest, NoSelectedTableIs240) {
    tables_reset_for_tests();
    EXPECT_EQ(f4ref("REF"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorNoOpenDatabase);
    EXPECT_EQ(errors()[0].lines[0], "When Calling 'f4ref()'");
}

TEST_F(FieldsTest, NumericAssignmentsAreRightAlignedWithDecimals) {
    struct Case {
        double value;
        const char* netrecd;  // N8.2
        const char* acc;      // N3
    };
    // Values are rounded to the field's decimals with halves going away from zero, so 12.5 gives
    // 13 in ACC_NO. A result wider than the field becomes asterisks: 99999.995 rounds to
    // 100000.00, nine characters for eight places. A negative value that rounds to zero loses its
    // sign, as -0.001 shows.
    const Case cases[] = {
        {12.5, "   12.50", " 13"},   {0, "    0.00", "  0"},         {-3.25, "   -3.25", " -3"},
        {-0.001, "    0.00", "  0"}, {99999.995, "********", "***"}, {12345.678, "12345.68", "***"},
        {999, "  999.00", "999"},    {-99, "  -99.00", "-99"},       {1000, " 1000.00", "***"},
    };
    record_blank();
    for (const Case& c : cases) {
        field_assign_double(netrecd, c.value);
        field_assign_double(acc_no, c.value);
        EXPECT_STREQ(field_str(netrecd), c.netrecd) << c.value;
        EXPECT_STREQ(field_str(acc_no), c.acc) << c.value;
    }
    field_assign_int(acc_no, 42);
    EXPECT_STREQ(field_str(acc_no), " 42");
    EXPECT_EQ(field_int(acc_no), 42);
}

TEST_F(FieldsTest, ValuesOfFieldTexts) {
    record_blank();
    EXPECT_DOUBLE_EQ(field_double(netrecd), 0);  // blank is 0
    EXPECT_EQ(field_int(acc_no), 0);
    // Writing through field_ptr skips the formatting of the assign functions, so the text must
    // fill exactly the 8 bytes of NETRECD, without a terminator.
    std::memcpy(field_ptr(netrecd), "  -12.75", 8);
    EXPECT_DOUBLE_EQ(field_double(netrecd), -12.75);
    // The fraction is cut off towards zero: -12.75 gives -12, not -13.
    EXPECT_EQ(field_int(netrecd), -12);
    // A numeric field whose text is not a number reads as 0; a character field gives the number
    // its text starts with, as VAL() does.
    for (const char* text : {"     nan", "    -inf", "   1e+05", "  1 2.00", "12abc.00"}) {
        std::memcpy(field_ptr(netrecd), text, 8);
        EXPECT_EQ(field_double(netrecd), 0.0) << text;
        EXPECT_EQ(field_int(netrecd), 0) << text;
    }
    field_assign_str(ref, "123abc");
    EXPECT_EQ(field_int(ref), 123);
    field_assign_str(ref, "-1.5e3");
    // Reading stops at the e, so the exponent is not applied and the result is -1.5 rather than
    // -1500.
    EXPECT_EQ(field_double(ref), -1.5);
    field_assign_str(ref, "nan");
    EXPECT_EQ(field_double(ref), 0.0);
}

TEST_F(FieldsTest, StringAssignmentCutsAndPads) {
    record_blank();
    field_assign_str(ref, "ABCDEFGHIJ");
    EXPECT_STREQ(field_str(ref), "ABCDEF");
    field_assign_str(ref, "AB");
    // The padding also wipes the longer text assigned before; otherwise CDEF would still show
    // after AB.
    EXPECT_STREQ(field_str(ref), "AB    ");
    field_assign_str(ref, "");
    EXPECT_STREQ(field_str(ref), "      ");
    // Neighbouring fields are untouched.
    field_assign_int(acc_no, 7);
    // ACC_NO starts right behind REF in the record, so an assignment that ran past six bytes would
    // overwrite its "  7".
    field_assign_str(ref, "LONGER THAN SIX");
    EXPECT_STREQ(field_str(acc_no), "  7");
}

TEST_F(FieldsTest, FieldStrSharesOneBufferOfUpTo256Characters) {
    create_table("WIDE", {{"A", 'C', 254, 0, 0}, {"B", 'C', 3, 0, 0}});
    ASSERT_GE(table_use("WIDE"), 0);
    FieldHandle a = f4ref("A");
    FieldHandle b = f4ref("B");
    record_blank();
    field_assign_str(a, std::string(254, 'x').c_str());
    field_assign_str(b, "abc");
    const char* first = field_str(a);
    EXPECT_EQ(std::strlen(first), 254u);
    const char* second = field_str(b);
    // A caller that needs two field texts at once has to copy the first before asking for the
    // second.
    EXPECT_EQ(first, second);  // the same buffer, overwritten
    EXPECT_STREQ(first, "abc");
}

TEST_F(FieldsTest, FieldsOfAnotherTableAreReadAndMarkedThroughTheirHandle) {
    ASSERT_EQ(add("A", 1, 10), 0);
    create_table("HOME3", {{"ALLNAMES", 'C', 15, 0, 0}});
    ASSERT_GE(table_use("HOME3"), 0);
    EXPECT_STREQ(field_str(ref), "A     ");  // HOMEACC2's buffer, HOME3 selected
    field_assign_str(ref, "B");              // marks HOMEACC2's record changed
    table_select(table);
    table_top();
    // Moving to the top has to write the changed record before it is read again, or the old "A"
    // would come back.
    EXPECT_STREQ(field_str(ref), "B     ");
}

TEST_F(FieldsTest, InPlaceEditsAreWrittenWhenMarkedChanged) {
    ASSERT_EQ(add("A", 1, 10), 0);
    std::memcpy(field_ptr(ref), "EDITED", 6);
    // A change made through field_ptr goes unnoticed by the layer, so this call is what gets the
    // record written when table_go leaves it, even though the target is the same record.
    field_changed(ref);
    table_go(1);
    EXPECT_STREQ(field_str(ref), "EDITED");
}

}  // namespace
