// Entry fields bound to a table's record buffer (get_field) and field_display, over a real table
// made in a fresh temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "support/entries_table.h"
#include "support/files.h"
#include "tables/dbf.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

// Runs entry fields and field_display against a one-record table, so that what is typed can be
// checked as raw record bytes, as screen cells and as values read back from disk. SetUp builds the
// table, fills record 1 and reads it back; the tests then bind fields by handle, queue keys and
// let form_read work through them. The handles, the table number and the record buffer are shared
// state, valid only between SetUp and TearDown.
class FormTableTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        ASSERT_TRUE(work_.enter("/tmp/form_table_"));
        tables_reset_for_tests();

        std::vector<tables::FieldDef> fields = {
            {"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 8, 2, 0}, {"WHEN", 'D', 8, 0, 0},
            {"PAID", 'L', 1, 0, 0},  {"RATE", 'F', 6, 3, 0},   {"NOTE", 'M', 10, 0, 0},
        };
        ASSERT_EQ(test_support::create_table_file("FORMT.DBF", fields), 0);
        table_init();
        table = table_use("FORMT");
        ASSERT_GE(table, 0);
        name = f4ref("NAME");
        amount = f4ref("AMOUNT");
        when = f4ref("WHEN");
        paid = f4ref("PAID");
        rate = f4ref("RATE");
        note = f4ref("NOTE");
        // NOTE is not assigned below, so it stays blank in the record.
        record_blank();
        field_assign_str(name, "Smith");
        field_assign_double(amount, 5);
        field_assign_str(when, "20260305");
        field_assign_str(paid, "F");
        field_assign_double(rate, 1.25);
        ASSERT_EQ(table_append(), 0);
        // Rereading record 1 leaves its buffer unmarked, which the test of untouched fields relies
        // on.
        ASSERT_EQ(table_go(1), 0);
        window_select(form_window);
    }
    void TearDown() override {
        table_close_all();
        tables_reset_for_tests();
        // The folder must be left before it can be removed, and the tables closed before that.
        EXPECT_TRUE(work_.go_back());
        EXPECT_TRUE(work_.remove());
        FormTest::TearDown();
    }

    bool record_changed() const { return tables::state().tables[table].changed; }
    // Takes the length from the field, because its bytes lie in the record buffer at a fixed
    // width, padding included: "Smith" in the 10-wide NAME comes back with five blanks after it.
    std::string bytes(FieldHandle field) const {
        return std::string(field_ptr(field), static_cast<size_t>(field_len(field)));
    }
    // Writes the current record to the file and reads it back from there.
    void write_and_reread() {
        ASSERT_EQ(record_write(table_recno()), 0);
        ASSERT_EQ(table_flush(table), 0);
        // Blanking the buffer first ensures that the values seen afterwards come from the file and
        // are not left over from the edit.
        record_blank();
        ASSERT_EQ(table_go(1), 0);
    }

    int table = -1;
    FieldHandle name = -1, amount = -1, when = -1, paid = -1, rate = -1, note = -1;

  private:
    test_support::WorkFolder work_;
};

TEST_F(FormTableTest, NumericFieldIsStoredRightAlignedWithItsDecimals) {
    get_field(0, 0, amount);
    EXPECT_EQ(toolkit_state().fields[window_record(form_window)->last_field].length, 8);
    screen.push_keys({'1', '2', '.', '5', kKeyEnter});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    // Width 8 with 2 decimals: 12.5 becomes "12.50", five characters, so three blanks go in front.
    EXPECT_EQ(bytes(amount), "   12.50");
    EXPECT_TRUE(record_changed());
    EXPECT_EQ(cells(0, 0, 8), "   12.50");
    write_and_reread();
    EXPECT_DOUBLE_EQ(field_double(amount), 12.5);
}

// The first character typed into a numeric or float field of the record starts a new number
// there, the old value gone.
TEST_F(FormTableTest, NumberTypedOverTheRecordsValueReplacesIt) {
    // This value fills seven of the eight places, so any digit surviving the new entry would show
    // in the bytes.
    field_assign_double(amount, 2148.67);
    form_release(FieldRelease::kKeepFields);
    get_field(0, 0, amount);
    get_field(1, 0, rate);
    screen.push_keys({'9', '9', kKeyEnter, '.', '5', kKeyEnter});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_EQ(bytes(amount), "   99.00");
    EXPECT_EQ(bytes(rate), " 0.500");
    write_and_reread();
    EXPECT_DOUBLE_EQ(field_double(amount), 99);
    EXPECT_DOUBLE_EQ(field_double(rate), 0.5);
}

TEST_F(FormTableTest, FieldsLeftAsTheyWereDoNotMarkTheRecord) {
    form_release(FieldRelease::kKeepFields);
    get_field(0, 0, name);
    get_field(1, 0, amount);
    get_field(2, 0, when);
    get_field(3, 0, paid);
    get_field(4, 0, rate);
    // One Enter per field; the fifth leaves the last field and ends the read.
    screen.push_keys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_FALSE(record_changed());
    EXPECT_EQ(bytes(name), "Smith     ");
    EXPECT_EQ(bytes(amount), "    5.00");
    EXPECT_EQ(bytes(when), "20260305");

    // One changed field marks it.
    screen.push_keys({kKeyEnd, 's', kKeyEsc});
    // The fields are still bound after the first read, so the form can be read again. Esc ends it
    // but does not undo the typed letter.
    EXPECT_EQ(form_read(), kKeyEsc);
    EXPECT_TRUE(record_changed());
    EXPECT_EQ(bytes(name), "Smiths    ");
}

TEST_F(FormTableTest, EachTableTypeIsEditedThroughItsOwnRules) {
    get_field(0, 0, name);
    get_field(1, 0, when);
    get_field(2, 0, paid);
    get_field(3, 0, rate);
    get_field(4, 0, note);  // memo fields get no entry field
    int fields = 0;
    // Follows the window's linked list of fields; a negative index ends it.
    for (int f = window_record(form_window)->first_field; f >= 0;
         f = toolkit_state().fields[f].next) {
        ++fields;
    }
    EXPECT_EQ(fields, 4);
    screen.push_keys({ctrl_key('Y'), 'J', 'o', 'n', 'e', 's', kKeyEnter});
    // Day, month, year: 23/12/26 is stored as 20261223. The sixth digit fills the field and moves
    // on without Enter, as does the accepted y.
    screen.push_text("231226");
    screen.push_keys({'x', 'y'});  // "L": x is refused, y stored as Y
    screen.push_text("2.5");       // float edited as a number with 3 decimals
    screen.push_key(kKeyEnter);
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_EQ(bells(), "\a");
    EXPECT_EQ(bytes(name), "Jones     ");
    EXPECT_EQ(bytes(when), "20261223");
    EXPECT_EQ(bytes(paid), "Y");
    EXPECT_EQ(bytes(rate), " 2.500");
    write_and_reread();
    EXPECT_EQ(bytes(when), "20261223");
    EXPECT_EQ(bytes(paid), "Y");
}

TEST_F(FormTableTest, FieldDisplayWritesEachTypeAsItShows) {
    field_display(0, 0, name);
    field_display(1, 0, amount);
    field_display(2, 0, when);
    field_display(3, 0, paid);
    field_display(4, 0, rate);
    field_display(5, 0, note);
    // Reads one cell past the 10-wide field to check that nothing spills over.
    EXPECT_EQ(cells(0, 0, 11), "Smith      ");
    EXPECT_EQ(cells(1, 0, 8), "    5.00");
    EXPECT_EQ(cells(2, 0, 9), "05/03/26 ");
    EXPECT_EQ(cells(3, 0, 2), "F ");
    EXPECT_EQ(cells(4, 0, 6), " 1.250");
    EXPECT_EQ(cells(5, 0, 12), std::string(12, ' '));
    EXPECT_EQ(attr(0, 0), 0x1E);  // the window's attribute

    field_assign_str(when, "");
    field_display(2, 0, when);
    // Drawn over the earlier 05/03/26, so the digits must be overwritten with blanks while both
    // slashes stay.
    EXPECT_EQ(cells(2, 0, 8), "  /  /  ");
}

}  // namespace
}  // namespace toolkit_test
