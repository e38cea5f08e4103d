// The browse and edit screen: moving through the table with Up, Down, PgUp, PgDn, Top, Bottom
// and the Record command, in the browse layout (19 rows) and the edit layout (one record).
#include <filesystem>
#include <vector>

#include "browse_fixture.h"
#include "toolkit/window.h"

namespace browse_test {
namespace {

using toolkit::kKeyDown;
using toolkit::kKeyEnter;
using toolkit::kKeyEsc;
using toolkit::kKeyPgDn;
using toolkit::kKeyPgUp;
using toolkit::kKeyUp;

// REFs of the 19 browse rows.
std::vector<std::string> browse_refs(const Shot& shot) {
    std::vector<std::string> refs;
    for (int i = 0; i < 19; ++i) {
        refs.push_back(trimmed(shot.rows[size_t(screen_row(3 + i))].substr(2, 6)));
    }
    return refs;
}

// The REFs R<first> .. R<last>, padded with blank rows to 19.
std::vector<std::string> refs_from(int first, int last) {
    std::vector<std::string> refs;
    for (int i = first; i <= last; ++i) refs.push_back(ref_name(i));
    while (refs.size() < 19) refs.push_back("");
    return refs;
}

// The browse row the cursor is on.
int cursor_browse_row(const Shot& shot) {
    return shot.cursor_row - screen_row(3);
}

std::string edit_ref(const Shot& shot) {
    return shot.rows[3].substr(21, 3);
}

class BrowseMovesTest : public BrowseTest {
  protected:
    void SetUp() override {
        BrowseTest::SetUp();
        make_entries();
    }
};

TEST_F(BrowseMovesTest, DownMovesTheCursorThenScrollsOnTheLastRow) {
    add_entries(30);
    std::vector<int> keys(18, kKeyDown);
    for (int key : keys) screen.push_key(key);
    run_browse({kKeyDown, kKeyDown});
    // After 18 Downs: the first page, cursor on the last row.
    const Shot& on_last_row = shots[18];
    EXPECT_EQ(browse_refs(on_last_row), refs_from(1, 19));
    EXPECT_EQ(cursor_browse_row(on_last_row), 18);
    // Each further Down scrolls by one record and keeps the cursor on the last row.
    EXPECT_EQ(browse_refs(shots[19]), refs_from(2, 20));
    EXPECT_EQ(browse_refs(last()), refs_from(3, 21));
    EXPECT_EQ(cursor_browse_row(last()), 18);
    EXPECT_EQ(last().cursor_col, 2);
}

TEST_F(BrowseMovesTest, UpOnTheFirstRowScrollsBack) {
    add_entries(30);
    // Down 19 times scrolls one record; Up 19 times comes back to the top record on row 0.
    for (int i = 0; i < 19; ++i) screen.push_key(kKeyDown);
    for (int i = 0; i < 19; ++i) screen.push_key(kKeyUp);
    run_browse({kKeyUp});
    EXPECT_EQ(browse_refs(shots[19]), refs_from(2, 20));
    EXPECT_EQ(browse_refs(shots[37]), refs_from(2, 20));
    EXPECT_EQ(cursor_browse_row(shots[37]), 0);
    EXPECT_EQ(browse_refs(shots[38]), refs_from(1, 19));
    EXPECT_EQ(cursor_browse_row(shots[38]), 0);
    // Up on the first record changes nothing.
    EXPECT_EQ(last().rows, shots[38].rows);
    EXPECT_EQ(cursor_browse_row(last()), 0);
}

TEST_F(BrowseMovesTest, DownOnTheLastRecordChangesNothing) {
    add_entries(5);
    run_browse({'B', kKeyDown, kKeyDown});
    EXPECT_EQ(browse_refs(shots[1]), refs_from(1, 5));
    EXPECT_EQ(cursor_browse_row(shots[1]), 4);
    for (size_t i = 2; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].rows, shots[1].rows);
        EXPECT_EQ(cursor_browse_row(shots[i]), 4);
    }
    // The edit layout: the last record stays.
    shots.clear();
    run_edit({'B', kKeyDown});
    EXPECT_EQ(edit_ref(shots[1]), "R05");
    EXPECT_EQ(last().rows, shots[1].rows);
}

TEST_F(BrowseMovesTest, PgDnGoesToTheLastShownRowThenAPage) {
    add_entries(50);
    run_browse({kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn});
    EXPECT_EQ(browse_refs(shots[1]), refs_from(1, 19));
    EXPECT_EQ(cursor_browse_row(shots[1]), 18);
    // A page: record 38 on the last row.
    EXPECT_EQ(browse_refs(shots[2]), refs_from(20, 38));
    EXPECT_EQ(cursor_browse_row(shots[2]), 18);
    // The next page reaches the end of the file: the last record on the last row.
    EXPECT_EQ(browse_refs(shots[3]), refs_from(32, 50));
    EXPECT_EQ(cursor_browse_row(shots[3]), 18);
    EXPECT_EQ(last().rows, shots[3].rows);
}

TEST_F(BrowseMovesTest, PgDnOnAShortScreenGoesToItsLastRecord) {
    add_entries(5);
    run_browse({kKeyPgDn, kKeyPgDn});
    EXPECT_EQ(cursor_browse_row(shots[1]), 4);
    EXPECT_EQ(browse_refs(last()), refs_from(1, 5));
    EXPECT_EQ(cursor_browse_row(last()), 4);
}

TEST_F(BrowseMovesTest, PgUpGoesToTheFirstRowThenAPageBack) {
    add_entries(50);
    run_browse({kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgUp, kKeyPgUp});
    // From record 38 on the last row of 20..38: first to record 20 on row 0.
    EXPECT_EQ(browse_refs(shots[3]), refs_from(20, 38));
    EXPECT_EQ(cursor_browse_row(shots[3]), 0);
    // Then a page back, which stops at the first record.
    EXPECT_EQ(browse_refs(shots[4]), refs_from(1, 19));
    EXPECT_EQ(cursor_browse_row(shots[4]), 0);
    EXPECT_EQ(last().rows, shots[4].rows);
}

TEST_F(BrowseMovesTest, TopAndBottom) {
    add_entries(50);
    run_browse({'B', 'T', kKeyDown, alt_key('B'), alt_key('T')});
    EXPECT_EQ(browse_refs(shots[1]), refs_from(32, 50));
    EXPECT_EQ(cursor_browse_row(shots[1]), 18);
    EXPECT_EQ(browse_refs(shots[2]), refs_from(1, 19));
    EXPECT_EQ(cursor_browse_row(shots[2]), 0);
    EXPECT_EQ(shots[4].rows, shots[1].rows);
    EXPECT_EQ(last().rows, shots[2].rows);
}

TEST_F(BrowseMovesTest, EditLayoutMovesOneRecordAtATime) {
    add_entries(5);
    run_edit({kKeyDown, kKeyPgDn, kKeyUp, 'B', kKeyPgUp});
    EXPECT_EQ(edit_ref(shots[0]), "R01");
    EXPECT_EQ(edit_ref(shots[1]), "R02");
    EXPECT_EQ(edit_ref(shots[2]), "R03");
    EXPECT_EQ(edit_ref(shots[3]), "R02");
    EXPECT_EQ(edit_ref(shots[4]), "R05");
    EXPECT_EQ(edit_ref(last()), "R04");
}

TEST_F(BrowseMovesTest, StartsOnTheRecordTheTableIsOn) {
    add_entries(30);
    table_go(7);
    run_browse({});
    EXPECT_EQ(browse_refs(last()), refs_from(7, 25));
    // At the end of the table: from the first record.
    shots.clear();
    table_bottom();
    table_skip(1);
    run_browse({});
    EXPECT_EQ(browse_refs(last()), refs_from(1, 19));
}

TEST_F(BrowseMovesTest, MovesFollowTheOrderingIndex) {
    add_entries(30);
    // NL_NO runs down as the records go up: HACC4 order is the reverse of record order.
    index_select(by_nl);
    table_top();
    run_browse({kKeyDown});
    EXPECT_EQ(browse_refs(shots[0])[0], "R30");
    EXPECT_EQ(browse_refs(shots[0])[18], "R12");
    EXPECT_EQ(cursor_browse_row(last()), 1);
}

struct RecordCase {
    const char* name;
    std::vector<int> typed;  // keys typed into the record number field
    const char* first_row;   // REF on the first row afterwards
    int cursor_row;
};

class BrowseRecordCommandTest : public BrowseMovesTest,
                                public ::testing::WithParamInterface<RecordCase> {};

TEST_P(BrowseRecordCommandTest, GoesToAValidNumberOnly) {
    add_entries(30);
    const RecordCase& c = GetParam();
    screen.push_keys({kKeyDown, kKeyDown, 'R', kCtrlY});
    for (int key : c.typed) screen.push_key(key);
    run_browse({});
    // The pop-up while the number is typed.
    const Shot& popup = shots[4];
    // Inner area rows 9 to 14 from column 20; the title on the border above.
    EXPECT_EQ(popup.rows[8].substr(19, 41),
              "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD Record Number Command "
              "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(popup.attrs[8][30], 0x70);
    EXPECT_EQ(popup.rows[10].substr(22, 21), "Enter Record Number: ");
    EXPECT_EQ(popup.rows[11].substr(22, 29), "Records in Database:       30");
    // The field held the current record number before Ctrl-Y blanked it.
    EXPECT_EQ(shots[3].rows[10].substr(43, 8), "       3");

    EXPECT_EQ(browse_refs(last())[0], c.first_row) << c.name;
    EXPECT_EQ(cursor_browse_row(last()), c.cursor_row) << c.name;
    // The pop-up has gone: what lay beneath it is back.
    EXPECT_EQ(last().rows[8].find("Record Number Command"), std::string::npos);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowseRecordCommandTest,
                         ::testing::Values(RecordCase{"valid", {'2', '5', kKeyEnter}, "R25", 0},
                                           RecordCase{"last", {'3', '0', kKeyEnter}, "R30", 0},
                                           RecordCase{
                                               "beyond the count", {'3', '1', kKeyEnter}, "R01", 2},
                                           RecordCase{"zero", {'0', kKeyEnter}, "R01", 2},
                                           RecordCase{"escape", {'2', '5', kKeyEsc}, "R01", 2}),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

TEST_F(BrowseMovesTest, RecordWhenTheOrderShowsNoRecordSwitchesToRecordNumberOrdering) {
    // Five records, and an HACC3 made empty again: in ACC_NO order the table shows no record.
    add_entries(5);
    table_close_all();
    std::filesystem::remove("HACC3.NDX");
    ASSERT_EQ(test_support::create_index_file("HACC3.NDX", "ACC_NO", true, 8), 0);
    reopen_entries();
    index_select(by_acc);
    table_top();
    screen.push_keys({'R', kCtrlY, '3', kKeyEnter});
    // Enter for the box, then S opens the ordering menu and Esc closes it.
    run_browse({kKeyEnter, 'S', kKeyEsc});
    EXPECT_EQ(browse_refs(shots[0]), refs_from(1, 0));
    // The pop-up held 0: there was no current record.
    EXPECT_EQ(shots[1].rows[10].substr(43, 8), "       0");
    const Shot& box = shots[4];
    bool titled = false, first = false, second = false;
    for (const std::string& r : box.rows) {
        titled = titled || r.find(" Message ") != std::string::npos;
        first =
            first || r.find("To display a record, there will be an immediate") != std::string::npos;
        second = second || r.find("switch to record number ordering.") != std::string::npos;
    }
    EXPECT_TRUE(titled && first && second);
    // Record number order from record 3, which is current on row 0.
    EXPECT_EQ(browse_refs(last()), refs_from(3, 5));
    EXPECT_EQ(cursor_browse_row(last()), 0);
    EXPECT_EQ(index_select(-1), -1);
    // The ordering menu then starts on the ordering in force.
    const Shot& menu = shots[6];
    int r = 0;
    while (r < 25 && menu.rows[size_t(r)].find("Record Number Ordering") == std::string::npos) ++r;
    ASSERT_LT(r, 25);
    EXPECT_EQ(menu.attrs[size_t(r)][menu.rows[size_t(r)].find("Record Number Ordering")], 0x70);
    EXPECT_TRUE(errors().empty());
}

TEST_F(BrowseMovesTest, UpAndDownInsideASubMenuMoveItsBarNotTheRecords) {
    add_entries(30);
    // Right to "Modify", Enter opens its sub-menu, Down to "Delete Record", Enter deletes.
    run_browse({toolkit::kKeyRight, kKeyEnter, kKeyDown, kKeyEnter, kKeyEsc});
    EXPECT_EQ(cursor_browse_row(last()), 0);
    EXPECT_EQ(file_field(1, 0, 1), "*");
    EXPECT_EQ(file_field(2, 0, 1), " ");
    EXPECT_EQ(last().rows[size_t(screen_row(3))].substr(1, 4), "*R01");
}

}  // namespace
}  // namespace browse_test
