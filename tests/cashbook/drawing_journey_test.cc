// A journey through every screen of the cashbook main menu in a real terminal: both views of each
// browse and edit screen with Modify and Esc, Add on the entry screen, the multiple entry form, a
// report's options review, the maintenance actions. On every screen no border character stands
// on column 0 or 1 where no border belongs, the top row of the browse and edit screen holds only
// its command bar, and the bottom border is whole whenever no help text is shown. Skipped
// without tmux.
#include "support/drawing_journey.h"

namespace {

using test_support::kFullWidthView;
using test_support::kMenu;
using test_support::kRightHandView;
using test_support::kShortView;

const char kMainMenu[] = "8 Pack items awaiting deletion";
const char kReportsMenu[] = "Q Quit Reports Menu";
const char kEntryHelp[] = "Cheque no or receipt no etc";

using CashbookDrawingJourneyTest = test_support::DrawingJourney;

TEST_F(CashbookDrawingJourneyTest, EveryScreenOfTheMainMenu) {
    start("cashbook");
    visit("", kMainMenu, kMenu);

    term_.keys("1 Enter");
    both_views("Allnames", "Allnames           CB Nom", kRightHandView);
    visit("X", kMainMenu, kMenu);

    term_.keys("2 Enter");
    visit("", "NB Press return to enter 0 defaults", kFullWidthView);
    modify_and_add(kEntryHelp);
    visit("X", kMainMenu, kMenu);

    term_.keys("3 Enter");
    leave_multiple_entry_unposted(kMainMenu);

    term_.keys("4 Enter");
    both_views("NB Press return to enter 0 defaults", "Net recd  Net paid", kFullWidthView);
    visit("X", kMainMenu, kMenu);

    term_.keys("5 Enter");
    both_views("MODIFY REPORT TYPE to change from screen to printer", "Reptype   Name", kShortView);
    visit("X", kMainMenu, kMenu);

    visit("6 Enter", kReportsMenu, kMenu);
    term_.keys("6 Enter");
    both_views("MODIFY REPORT TYPE to change from screen to printer", "Reptype   Name", kShortView);
    run_report_to_its_end(kReportsMenu);
    visit("Q Enter", kMainMenu, kMenu);

    visit("7 Enter", kMainMenu, kMenu);
    visit("8 Enter", "Press a key to continue", kMenu);
    visit("Enter", kMainMenu, kMenu);
    term_.keys("Q Enter");
    EXPECT_EQ(term_.exit_code(), 0) << term_.screen();
}

}  // namespace
