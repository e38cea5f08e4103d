// What the entries, names and options screens leave on the screen, as whole pictures before and
// after each action: full-width windows end at the screen's edge instead of wrapping their right
// border onto the next row, the command bar has the top row to itself, a help text puts back the
// bottom border it covered, a view switch leaves nothing of the other view, a record being added
// shows no names of the record before, and browse rows past the last record are blank.
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "support/report_capture.h"
#include "support/screen_pictures.h"
#include "tables/expression.h"
#include "toolkit/keys.h"

namespace accounts_test {
namespace {

using test_support::framed;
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

class AccountsScreenDrawingTest : public AccountsTest {
  protected:
    void SetUp() override {
        AccountsTest::SetUp();
        add_records("HOME33", {{{"ALLNAMES", "Bank Current"}, {"ACCOUNT", "1"}},
                               {{"ALLNAMES", "Salary"}, {"NOMINAL_NO", "100"}}});
        add_records("HOMEACC2", {{{"REF", "SAL010"},
                                  {"ACC_NO", "1"},
                                  {"DATE", "20260125"},
                                  {"DETAILS", "Salary"},
                                  {"NETRECD", "2148.67"},
                                  {"NETPAID", "0"},
                                  {"NL_NO", "100"},
                                  {"REC", "1"}},
                                 {{"REF", "GAS02"},
                                  {"ACC_NO", "1"},
                                  {"DATE", "20260203"},
                                  {"DETAILS", "Gas"},
                                  {"NETRECD", "0"},
                                  {"NETPAID", "61.20"},
                                  {"NL_NO", "230"}}});
    }
    void install() override {
        AccountsTest::install();
        tables::set_clock(&test_support::pinned_clock);
    }

    // The screens seen at each key (screens_at_keys) of the program run on the item and keys.
    std::vector<std::string> screens_of(int item, const std::vector<int>& screen_keys) {
        return test_support::screens_at_keys(screen, item, screen_keys, [this] { run(); });
    }
};

// The edit view of the entries (Enter Accounts, and Browse Accounts before Z), on the first
// entry, with the bar's text and the names beside the numbers given.
std::string entries_edit_view(const std::string& bar, const std::string& account_name,
                              const std::string& nominal_name) {
    auto beside = [](const std::string& row, const std::string& name) {
        return name.empty() ? row : test_support::padded_to(row, 51) + name;
    };
    return screen_picture({
        bar,
        "║ Date & Time 24/12/26 09:05:07",
        kSide,
        "║ Reference          SAL010",
        beside("║ Account Number       1", account_name),
        "║ Date               25/01/26",
        kSide,
        "║ Details            Salary",
        kSide,
        "║ DR Net Amount Receivable      2148.67",
        kSide,
        "║ CR Net Amount Payable                 0.00",
        kSide,
        beside("║ Analysis(Nominal) Account No   100", nominal_name),
        "║ Reconciliation No        1",
        kSide,
        kSide,
        kSide,
        "║ NB Press return to enter 0 defaults",
        "║ NB Single entry transations only.",
        kSide,
        kSide,
        kSide,
        kSide,
        kFullBottom,
    });
}

// Enter Accounts: the window of columns 0-78 ends at the screen's right edge (no corner on row
// 1, no side on column 0 of the rows below); the bar has the top row alone; Add shows a blank
// record with no names of the record before, its help over the bottom border; Esc puts back the
// screen as it was, border and names included.
TEST_F(AccountsScreenDrawingTest, EnterAccountsAddAndEsc) {
    std::vector<std::string> shown = screens_of('2', {'A', kKeyEsc});
    ASSERT_EQ(shown.size(), 6u);
    const std::string entry = entries_edit_view(kEntryScreenBar, "Bank Current", "Salary");
    EXPECT_EQ(shown[2], entry);
    EXPECT_EQ(
        shown[3],
        screen_picture({
            "╔════════════════════════ Ue this screen to enter data ═════════════════════════",
            "║ Date & Time 24/12/26 09:05:07",
            kSide,
            "║ Reference",
            "║ Account Number",
            "║ Date                 /  /",
            kSide,
            "║ Details",
            kSide,
            "║ DR Net Amount Receivable          .",
            kSide,
            "║ CR Net Amount Payable                  .",
            kSide,
            "║ Analysis(Nominal) Account No",
            "║ Reconciliation No",
            kSide,
            kSide,
            kSide,
            "║ NB Press return to enter 0 defaults",
            "║ NB Single entry transations only.",
            kSide,
            kSide,
            kSide,
            kSide,
            "Cheque no,sales or purchase invoice No etc" + repeated("═", 38),
        }));
    EXPECT_EQ(shown[4], entry);
}

// Browse Accounts: the browse view (columns 0-79) has no right border on the screen and nothing
// of it on column 1 of the next rows; the rows past the last entry are blank; while an entry is
// edited the layout's title row stands alone on the top row, and the bar comes back over all of
// it; E gives back the edit view exactly.
TEST_F(AccountsScreenDrawingTest, BrowseAccountsBothViewsAndModify) {
    std::vector<std::string> shown = screens_of('5', {'Z', 'M', kKeyEsc, 'E'});
    ASSERT_EQ(shown.size(), 8u);
    const std::string edit_view = entries_edit_view(kEditViewBar, "", "");
    EXPECT_EQ(shown[2], edit_view);
    std::vector<std::string> browse_rows = framed(
        {
            kBrowseViewBar,
            "║ Date & Time 24/12/26 09:05:07          Unused Memory left  ######",
            "║ Ref    A/C  Date        Details        Received  Paid      Analysis  Rec",
            kSide,
            "║ SAL010   1  25/01/26   Salary           2148.67      0.00  100        1",
            "║ GAS02    1  03/02/26   Gas                 0.00     61.20  230",
        },
        24, kSide, kFullBottom);
    const std::string browse_view = screen_picture(browse_rows);
    EXPECT_EQ(shown[3], browse_view);
    browse_rows[0] =
        "╔═════════════════════════════ Browse Accounts Data ════════════════════════════";
    EXPECT_EQ(shown[4], screen_picture(browse_rows));
    EXPECT_EQ(shown[5], browse_view);
    EXPECT_EQ(shown[6], edit_view);
}

// The names screen: its edit view (columns 0-50) and browse view (51 to the last column) each
// leave nothing of the other when the view is switched, the browse view has no right border on
// the screen, and the bottom border comes back whole after the help of a Modify.
TEST_F(AccountsScreenDrawingTest, NamesBothViewsAndModify) {
    std::vector<std::string> shown = screens_of('1', {'M', kKeyEsc, 'Z', 'E'});
    ASSERT_EQ(shown.size(), 8u);
    const std::string edge = "║" + std::string(51, ' ') + "║";
    std::vector<std::string> edit_rows = framed(
        {
            kEditViewBar,
            "║ Date & Time 24/12/26 09:05:07                     ║",
            edge,
            "║ Account Number                      1             ║",
            edge,
            "║ Analysis(Nominal) Account No                      ║",
            edge,
            "║ Allnames           Bank Current                   ║",
            "║ Address:-                                         ║",
            "║ Address:-                                         ║",
            "║ Address:-                                         ║",
            "║ Address:-                                         ║",
            edge,
            "║ Select Index to move between nominal & accounts   ║",
        },
        24, edge, "╚" + repeated("═", 51) + "╝");
    const std::string edit_view = screen_picture(edit_rows);
    EXPECT_EQ(shown[2], edit_view);
    edit_rows[0] = "╔═══════════════Enter or modify data════════════════╗";
    edit_rows[24] = "NB.. 1 to 99 for cashbooks,100 to 499 Sales A/cs & 500 to 999 Purchases A/cs";
    EXPECT_EQ(shown[3], screen_picture(edit_rows));
    EXPECT_EQ(shown[4], edit_view);
    const std::string side = std::string(50, ' ') + "║";
    std::vector<std::string> browse_rows = framed(
        {
            kBrowseViewBar,
            side,
            side + " Allnames          A/c Nom",
            side,
            side + " Bank Current        1",
            side + " Salary                100",
        },
        24, side, std::string(50, ' ') + "╚" + repeated("═", 29));
    EXPECT_EQ(shown[5], screen_picture(browse_rows));
    EXPECT_EQ(shown[6], edit_view);
}

// Options & Setup: the bottom border is whole from the start (the main menu's help line is gone
// with the main menu), and the browse view (rows 1-14) leaves nothing of the edit view below it
// and no corner on column 0 of the row under its own.
TEST_F(AccountsScreenDrawingTest, OptionsBothViews) {
    std::vector<std::string> shown = screens_of('6', {'Z'});
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[2],
              screen_picture({
                  kEditViewBar,
                  "║ Date & Time 24/12/26 09:05:07          Unused Memory left  ######",
                  kSide,
                  "║ Option             1",
                  "║ Your Name",
                  "║ Your Address:-",
                  "║ Your Address:-",
                  "║ Your Address:-",
                  "║ Your Address:-",
                  "║ From Account No      0                   NB MODIFY THIS RECORD",
                  "║ To Account No      999                   TO CHANGE REPORTS etc",
                  kSide,
                  kSide,
                  "║ Break  at line no            23",
                  "║ Pause at line                0",
                  "║ Print Your Name & Address?   0",
                  "║ Report type        0                    NB  0 for screen, 1 for printer",
                  kSide,
                  kSide,
                  kSide,
                  kSide,
                  kSide,
                  kSide,
                  kSide,
                  kFullBottom,
              }));
    std::vector<std::string> browse_rows = framed(
        {
            kBrowseViewBar,
            "║ Date & Time 24/12/26 09:05:07          Unused Memory left  ######",
            "║Opt From Acc  To Acc                    Page  Pause  Reptype   Print Add",
            kSide,
            "║ 1    0       999                       23    0      0        0",
        },
        15, kSide, kFullBottom);
    EXPECT_EQ(shown[3], screen_picture(browse_rows));
}

// The options review before a report starts with its bottom border whole, whatever the length
// of the help of the reports menu's item that ran it.
TEST_F(AccountsScreenDrawingTest, TheOptionsReviewStartsWithItsBottomBorderWhole) {
    for (int report : {'1', '3', '7'}) {
        SCOPED_TRACE(std::string("report ") + char(report));
        TearDown();
        SetUp();
        // The reports menu's item, Enter: the review, left with X.
        std::vector<std::string> shown = screens_of('7', {report, kKeyEnter});
        ASSERT_GE(shown.size(), 5u);
        const std::string& review = shown[4];
        EXPECT_EQ(picture_row(review, 0), kEditViewBar) << review;
        EXPECT_EQ(picture_row(review, 24), kFullBottom) << review;
    }
}

}  // namespace
}  // namespace accounts_test
