// A journey through every screen of the accounts main menu in a real terminal: both views of each
// browse and edit screen with Modify and Esc, Add on the entry screen, the two forms, a report's
// options review, the maintenance actions. On every screen no border character stands on column
// 0 or 1 where no border belongs, the top row of the browse and edit screen holds only its
// command bar, and the bottom border is whole whenever no help text is shown. Skipped without
// tmux.
#include "support/drawing_journey.h"

namespace {

using test_support::kFullWidthForm;
using test_support::kFullWidthView;
using test_support::kMenu;
using test_support::kRightHandView;
using test_support::kShortView;

const char kMainMenu[] = "9 Pack data awaiting deletion";
const char kReportsMenu[] = "Q Quit reports Menu";
const char kEntryHelp[] = "Cheque no,sales or purchase invoice No etc";

using AccountsDrawingJourneyTest = test_support::DrawingJourney;

TEST_F(AccountsDrawingJourneyTest, EveryScreenOfTheMainMenu) {
    start("accounts");
    visit("", kMainMenu, kMenu);

    term_.keys("1 Enter");
    both_views("Select Index to move between nominal & accounts", "Allnames          A/c Nom",
               kRightHandView);
    visit("X", kMainMenu, kMenu);

    term_.keys("2 Enter");
    visit("", "NB Single entry transations only.", kFullWidthView);
    modify_and_add(kEntryHelp);
    visit("X", kMainMenu, kMenu);

    visit("3 Enter", "POST CASH TO LEDGERS", kFullWidthForm);
    visit("Escape", "Do you want to post entries", kFullWidthForm);
    visit("n", "Do you want to post more entries", kFullWidthForm);
    visit("n", kMainMenu, kMenu);

    term_.keys("4 Enter");
    leave_multiple_entry_unposted(kMainMenu);

    term_.keys("5 Enter");
    both_views("NB Single entry transations only.", "Received  Paid", kFullWidthView);
    visit("X", kMainMenu, kMenu);

    term_.keys("6 Enter");
    both_views("Print Your Name & Address?", "Print Add", kShortView);
    visit("X", kMainMenu, kMenu);

    visit("7 Enter", kReportsMenu, kMenu);
    term_.keys("3 Enter");
    both_views("Print Your Name & Address?", "Print Add", kShortView);
    run_report_to_its_end(kReportsMenu);
    visit("Q Enter", kMainMenu, kMenu);

    visit("8 Enter", kMainMenu, kMenu);
    visit("9 Enter", "Press a key to continue", kMenu);
    visit("Enter", kMainMenu, kMenu);
    term_.keys("Q Enter");
    EXPECT_EQ(term_.exit_code(), 0) << term_.screen();
}

}  // namespace
