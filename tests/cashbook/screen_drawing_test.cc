// What the cashbook's entry, browse, names and options screens leave on the screen, as whole
// pictures before and after each action: full-width windows end at the screen's edge, the
// command bar has the top row to itself, a help text puts back the bottom border it covered, a
// view switch leaves nothing of the other view, a record being added shows no names of the record
// before, and browse rows past the last record are blank.
#include <string>
#include <vector>

#include "cashbook_fixture.h"
#include "support/screen_pictures.h"
#include "toolkit/keys.h"

namespace cashbook_test {
namespace {

using test_support::framed;
using test_support::padded_to;
using test_support::picture_row;
using test_support::repeated;
using test_support::screen_picture;
using toolkit::kKeyEnter;
using toolkit::kKeyEsc;

using test_support::kBrowseViewBar;
using test_support::kEditViewBar;
using test_support::kEntryScreenBar;

const std::string kSide = test_support::kLeftSide;
const std::string kFullBottom = test_support::full_width_bottom();

class CashbookScreenDrawingTest : public CashbookTest {
  protected:
    void SetUp() override {
        CashbookTest::SetUp();
        add_records("HOME3", {{{"ALLNAMES", "Current Acct"}, {"CASHB_NO", "1"}},
                              {{"ALLNAMES", "Wages"}, {"NOMINAL_NO", "10"}}});
        add_records("HOMECB", {{{"REF", "R1"},
                                {"CB_NO", "1"},
                                {"DATE", "20261201"},
                                {"DETAILS", "Salary"},
                                {"NETRECD", "100"},
                                {"NETPAID", "0"},
                                {"NL_NO", "10"},
                                {"REC", "0"}}});
    }
    // The screens seen at each key (screens_at_keys) of the program run on the item and keys.
    std::vector<std::string> screens_of(int item, const std::vector<int>& screen_keys) {
        return test_support::screens_at_keys(screen, item, screen_keys, [this] { run(); });
    }
};

// The cashbook entry view on the first entry, with the bar's text and the names beside the
// numbers given.
std::string cashbook_edit_view(const std::string& bar, const std::string& cashbook_name,
                               const std::string& nominal_name) {
    auto beside = [](const std::string& row, const std::string& name) {
        return name.empty() ? row : padded_to(row, 51) + name;
    };
    std::vector<std::string> rows = framed(
        {
            bar,
            "║ Date & Time 24/12/26 09:05:07",
            kSide,
            "║ Cash Reference     R1",
            beside("║ Cashbook Number    1", cashbook_name),
            "║ Date               01/12/26",
            kSide,
            "║ Details            Salary",
            kSide,
            "║ Amount Received           100.00",
            kSide,
            "║ Amount Paid                 0.00",
            kSide,
            beside("║ Analysis No          10", nominal_name),
            "║ Bank Reconciliation      0",
            kSide,
            "║ NB Press return to enter 0 defaults",
        },
        24, kSide, kFullBottom);
    return screen_picture(rows);
}

// The cashbook entry screen: Add shows a blank entry with no names of the entry before and its
// help over the bottom border; Esc puts the screen back as it was, border and names included.
TEST_F(CashbookScreenDrawingTest, CashbookEntryAddAndEsc) {
    std::vector<std::string> shown = screens_of('2', {'A', kKeyEsc});
    ASSERT_EQ(shown.size(), 6u);
    const std::string entry = cashbook_edit_view(kEntryScreenBar, "Current Acct", "Wages");
    EXPECT_EQ(shown[2], entry);
    std::vector<std::string> adding = framed(
        {
            "╔════════════════════════ Use this screen to enter data ════════════════════════",
            "║ Date & Time 24/12/26 09:05:07",
            kSide,
            "║ Cash Reference",
            "║ Cashbook Number",
            "║ Date                 /  /",
            kSide,
            "║ Details",
            kSide,
            "║ Amount Received              .",
            kSide,
            "║ Amount Paid                  .",
            kSide,
            "║ Analysis No",
            "║ Bank Reconciliation",
            kSide,
            "║ NB Press return to enter 0 defaults",
        },
        24, kSide, "Cheque no or receipt no etc" + repeated("═", 53));
    EXPECT_EQ(shown[3], screen_picture(adding));
    EXPECT_EQ(shown[4], entry);
}

// Browse Cashbook: the browse view (columns 0-79) has no right border on the screen, its rows
// past the last entry are blank, the top row is the bar's alone, and while an entry is edited
// the layout's title row; E gives back the edit view exactly.
TEST_F(CashbookScreenDrawingTest, BrowseCashbookBothViewsAndModify) {
    std::vector<std::string> shown = screens_of('4', {'Z', 'M', kKeyEsc, 'E'});
    ASSERT_EQ(shown.size(), 8u);
    const std::string edit_view = cashbook_edit_view(kEditViewBar, "", "");
    EXPECT_EQ(shown[2], edit_view);
    std::vector<std::string> browse_rows = framed(
        {
            kBrowseViewBar,
            "║ Date & Time 24/12/26 09:05:07          Unused Memory left  ######",
            "║ Ref   CBNO  Date    Detail           Net recd  Net paid    Analysis      Rec",
            kSide,
            "║ R1     1   01/12/26 Salary             100.00      0.00    10             0",
        },
        24, kSide, kFullBottom);
    const std::string browse_view = screen_picture(browse_rows);
    EXPECT_EQ(shown[3], browse_view);
    browse_rows[0] =
        "╔═════════════════════════════ Browse Cashbook Data ════════════════════════════";
    EXPECT_EQ(shown[4], screen_picture(browse_rows));
    EXPECT_EQ(shown[5], browse_view);
    EXPECT_EQ(shown[6], edit_view);
}

// The names screen: after Modify the screen is as before (its bottom border whole); the browse
// view (51 to the last column) shows nothing of the edit view, and the edit view nothing of it.
TEST_F(CashbookScreenDrawingTest, NamesBothViewsAndModify) {
    std::vector<std::string> shown = screens_of('1', {'M', kKeyEsc, 'Z', 'E'});
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(picture_row(shown[2], 0), kEditViewBar);
    EXPECT_EQ(picture_row(shown[2], 24), "╚" + repeated("═", 51) + "╝");
    EXPECT_EQ(picture_row(shown[3], 0), "╔═══════════════Enter or modify data════════════════╗");
    EXPECT_EQ(shown[4], shown[2]);
    const std::string side = std::string(50, ' ') + "║";
    std::vector<std::string> browse_rows = framed(
        {
            kBrowseViewBar,
            side,
            side + " Allnames           CB Nom",
            side,
            side + " Current Acct       1",
            side + " Wages                 10",
        },
        24, side, std::string(50, ' ') + "╚" + repeated("═", 29));
    EXPECT_EQ(shown[5], screen_picture(browse_rows));
    EXPECT_EQ(shown[6], shown[2]);
}

// Option & Setup: the bottom border whole from the start and after the help of a Modify; the
// browse view (rows 1-14) leaves nothing of the edit view below it.
TEST_F(CashbookScreenDrawingTest, OptionsModifyAndBrowseView) {
    std::vector<std::string> shown = screens_of('5', {'M', kKeyEsc, 'Z'});
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(picture_row(shown[2], 24), kFullBottom);
    EXPECT_EQ(picture_row(shown[3], 24),
              "Enter 1 here -ONLY one record needed" + repeated("═", 44));
    EXPECT_EQ(shown[4], shown[2]);
    std::vector<std::string> browse_rows = framed(
        {
            kBrowseViewBar,
            "║ Date & Time 24/12/26 09:05:07          Unused Memory left  ######",
            "║Opt From Acc  To Acc          Page  Pause  Reptype   Name",
            kSide,
            "║ 1   0        99              23    0      0",
        },
        15, kSide, kFullBottom);
    EXPECT_EQ(shown[5], screen_picture(browse_rows));
}

// The options review before a report starts with its bottom border whole, whatever the length
// of the help of the reports menu's item that ran it.
TEST_F(CashbookScreenDrawingTest, TheOptionsReviewStartsWithItsBottomBorderWhole) {
    for (int report : {'1', '7'}) {
        SCOPED_TRACE(std::string("report ") + char(report));
        TearDown();
        SetUp();
        // The reports menu's item, Enter: the review, left with X.
        std::vector<std::string> shown = screens_of('6', {report, kKeyEnter});
        ASSERT_GE(shown.size(), 5u);
        const std::string& review = shown[4];
        EXPECT_EQ(picture_row(review, 0), kEditViewBar) << review;
        EXPECT_EQ(picture_row(review, 24), kFullBottom) << review;
    }
}

}  // namespace
}  // namespace cashbook_test
