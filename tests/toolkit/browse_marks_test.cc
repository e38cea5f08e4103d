// The browse and edit screen: the deletion marks drawn by Delete and Undelete stay on the screen
// through a later Modify (or the edit of an added record), whatever came between (other marks,
// a layout switch, a sub-menu, the help box), and after it.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "browse_fixture.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"

namespace browse_test {
namespace {

using toolkit::kKeyDown;
using toolkit::kKeyEnter;
using toolkit::kKeyEsc;
using toolkit::kKeyRight;
using toolkit::kKeyUp;

constexpr int kRecords = 6;

// Where a layout shows its records: the screen rows, the column of the mark and of the REF.
struct RowsOnScreen {
    int first_row;
    int row_count;
    int mark_col;
};
// Browse view: window rows 3 to 21, the first field (REF) at window column 1.
const RowsOnScreen kBrowseRows{screen_row(3), 19, 1};
// Edit view: the REF field at window row 2, column 20.
const RowsOnScreen kEditRows{screen_row(2), 1, 20};

struct MarksCase {
    const char* name;
    bool start_browse;
    std::vector<int> marked_before;  // records carrying the mark when the screen starts
    std::vector<int> keys;           // the commands, the last of them M, A or C (or a menu item)
    std::set<int> marked;            // the records marked when the form starts (and in the file)
};

// What the rows of a layout show: the records (read from their REF, "R03" is record 3) and
// those of them drawn with the "*".
struct RowsShown {
    std::set<int> records;
    std::set<int> marked;
};

RowsShown rows_shown(const Shot& shot, const RowsOnScreen& layout) {
    RowsShown shown;
    for (int i = 0; i < layout.row_count; ++i) {
        const std::string& text = shot.rows[size_t(layout.first_row + i)];
        std::string ref = text.substr(size_t(layout.mark_col + 1), 3);
        if (ref[0] != 'R') continue;
        int recno = std::stoi(ref.substr(1));
        shown.records.insert(recno);
        if (text[size_t(layout.mark_col)] == '*') shown.marked.insert(recno);
    }
    return shown;
}

// The records of the set that the rows show.
std::set<int> among_shown(const std::set<int>& records, const RowsShown& shown) {
    std::set<int> out;
    for (int r : records) {
        if (shown.records.count(r)) out.insert(r);
    }
    return out;
}

std::string listed(const std::set<int>& records) {
    std::string out;
    for (int r : records) {
        out += ' ';
        out += std::to_string(r);
    }
    return out;
}

// The view the keys leave the screen in: E switches to the edit view, Z to the browse view.
const RowsOnScreen& final_view(const MarksCase& c) {
    bool edit_view = !c.start_browse;
    for (int key : c.keys) {
        if (key == 'E') edit_view = true;
        if (key == 'Z') edit_view = false;
    }
    return edit_view ? kEditRows : kBrowseRows;
}

void PrintTo(const MarksCase& c, std::ostream* os) {
    *os << c.name;
}

class BrowseMarksTest : public BrowseTest, public ::testing::WithParamInterface<MarksCase> {
  protected:
    void SetUp() override {
        BrowseTest::SetUp();
        make_entries();
        add_entries(kRecords);
        for (int recno : GetParam().marked_before) ASSERT_EQ(record_delete(recno), 0);
        table_flush(-1);
        table_top();
    }

    void run_case() {
        const MarksCase& c = GetParam();
        for (int key : c.keys) screen.push_key(key);
        // Esc ends the form (nothing was typed); a second Esc closes a sub-menu that came back
        // after the form (on the bar it is ignored).
        if (c.start_browse) {
            run_browse({kKeyEsc, kKeyEsc});
        } else {
            run_edit({kKeyEsc, kKeyEsc});
        }
    }
};

TEST_P(BrowseMarksTest, AnEditKeepsTheMarksOfEveryRow) {
    const MarksCase& c = GetParam();
    run_case();
    ASSERT_TRUE(errors().empty());
    // Every key of the case is read once; the next read is the form's first.
    ASSERT_GT(shots.size(), c.keys.size());
    const Shot& editing = shots[c.keys.size()];
    ASSERT_EQ(editing.attrs[size_t(editing.cursor_row)][size_t(editing.cursor_col)], 0x70)
        << "the form is not reading in the shot taken after the keys";

    for (int recno = 1; recno <= kRecords; ++recno) {
        bool in_file = file_field(recno, 0, 1) == "*";
        EXPECT_EQ(in_file, c.marked.count(recno) == 1) << "record " << recno << " in the file";
    }
    const RowsOnScreen& view = final_view(c);
    RowsShown during = rows_shown(editing, view);
    ASSERT_FALSE(during.records.empty());
    EXPECT_EQ(listed(during.marked), listed(among_shown(c.marked, during))) << "during the edit";
    RowsShown after = rows_shown(last(), view);
    ASSERT_FALSE(after.records.empty());
    EXPECT_EQ(listed(after.marked), listed(among_shown(c.marked, after))) << "after the edit";
}

const MarksCase kMarksCases[] = {
    {"DeleteRow2ThenModifyRow1", true, {}, {kKeyDown, kKeyDown, 'D', kKeyUp, 'M'}, {3}},
    {"DeleteThenModifyTheSameRow", true, {}, {kKeyDown, 'D', 'M'}, {2}},
    {"DeleteSeveralRows",
     true,
     {},
     {'D', kKeyDown, 'D', kKeyDown, kKeyDown, 'D', kKeyDown, kKeyDown, 'D', kKeyUp, 'M'},
     {1, 2, 4, 6}},
    {"DeleteThenUndeleteTheSameRow", true, {}, {kKeyDown, 'D', 'U', kKeyDown, 'M'}, {}},
    {"UndeleteAMarkFromTheFile", true, {2, 4}, {kKeyDown, 'U', kKeyDown, kKeyDown, 'M'}, {4}},
    {"UndeleteThenDeleteElsewhere",
     true,
     {1, 3, 5},
     {kKeyDown, kKeyDown, 'U', kKeyDown, 'D', kKeyUp, kKeyUp, kKeyUp, 'M'},
     {1, 4, 5}},
    {"DeleteThenSwitchToEditAndBackThenDeleteAndModify",
     true,
     {},
     {kKeyDown, 'D', 'E', 'Z', kKeyDown, 'D', kKeyDown, 'M'},
     {2, 3}},
    {"DeleteThenSwitchLayoutTwiceThenModify",
     true,
     {},
     {'D', kKeyDown, kKeyDown, 'D', 'E', 'Z', kKeyUp, 'M'},
     {1, 3}},
    {"DeleteInTheEditViewThenModify", false, {}, {'D', 'M'}, {1}},
    {"DeleteInTheEditViewThenSwitchToBrowse", false, {}, {'D', 'Z', kKeyDown, 'M'}, {1}},
    {"DeleteInTheBrowseViewThenModifyInTheEditView", true, {}, {kKeyDown, 'D', 'E', 'M'}, {2}},
    {"DeleteFromTheModifySubMenuThenModifyFromIt",
     true,
     {},
     {kKeyDown, kKeyRight, kKeyEnter, 'D', kKeyDown, kKeyEsc, kKeyDown, kKeyEnter, 'M'},
     {2}},
    {"DeleteThenAnOpenedAndClosedSubMenuThenModify",
     true,
     {},
     {kKeyDown, 'D', kKeyRight, kKeyEnter, kKeyEsc, kKeyUp, 'M'},
     {2}},
    {"DeleteThenHelpThenModify", true, {}, {kKeyDown, 'D', 'H', kKeyEnter, kKeyDown, 'M'}, {2}},
    // Adding edits the new record the same way, on the row after the last one.
    {"DeleteThenAddBlank", true, {}, {kKeyDown, 'D', kKeyDown, 'D', 'A'}, {2, 3}},
    {"UndeleteThenAddCopy", true, {1, 2}, {'U', 'C'}, {2}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, BrowseMarksTest, ::testing::ValuesIn(kMarksCases),
                         [](const ::testing::TestParamInfo<MarksCase>& info) {
                             return std::string(info.param.name);
                         });

// A browse view whose window keeps no image of itself: only the REF and the account number.
int browse_layout_without_image() {
    using namespace toolkit;
    const EntryFields& f = entry_fields();
    window_define(1, 0, 23, 79);
    window_border(kBorderDouble, 7);
    window_activate(-1);
    form_release(FieldRelease::kKeepFields);
    get_field(-1, 1, f.ref);
    get_field(-1, 8, f.acc_no);
    return window_select(-1);
}

class BrowseMarksWithoutImageTest : public BrowseTest {};

TEST_F(BrowseMarksWithoutImageTest, DeleteLeavesTheOtherRowsOfALayoutWithoutImage) {
    make_entries();
    add_entries(kRecords);
    for (int key : {toolkit::kKeyDown, int('D'), toolkit::kKeyDown, int('D'), toolkit::kKeyUp}) {
        screen.push_key(key);
    }
    screen.push_key('X');
    result = toolkit::browse_edit_start_browse(&browse_layout_without_image, &entries_edit_layout);
    ASSERT_TRUE(errors().empty());
    // Each shot after a D: every record still on its row, the marks of those deleted so far.
    const std::set<int> marked_after[] = {{2}, {2, 3}};
    const Shot* after_d[] = {&shots[2], &shots[4]};
    for (int i = 0; i < 2; ++i) {
        RowsShown shown = rows_shown(*after_d[i], kBrowseRows);
        EXPECT_EQ(listed(shown.records), " 1 2 3 4 5 6") << "after D number " << i + 1;
        EXPECT_EQ(listed(shown.marked), listed(marked_after[i])) << "after D number " << i + 1;
    }
}

}  // namespace
}  // namespace browse_test
