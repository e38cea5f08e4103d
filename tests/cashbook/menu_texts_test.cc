// The texts of the cashbook's two menus: the lines as the user reads them, which can be chosen,
// and with what key.
#include "cashbook/menu_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashbook/maintenance_texts.h"

namespace cashbook_test {
namespace {

using cashbook::MenuChoice;
using cashbook::MenuTexts;

// Copies the texts into std::string so that the tests can compare a whole menu by content in one
// go; the lines hold plain character pointers, which would compare by address. An empty row of the
// menu therefore has to be "" and not null, since a std::string can't be built from a null
// pointer.
std::vector<std::string> texts_of(const MenuTexts& menu) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < menu.line_count; ++i) texts.push_back(menu.lines[i].text);
    return texts;
}

// Every selectable line is 35 characters (so the window is 37 wide), has a choice and is chosen by
// its first character; a label has neither key nor help.
void expect_well_formed(const MenuTexts& menu) {
    // The trace names the line by its text, so a failure in this shared helper shows which menu
    // entry broke the rule.
    for (size_t i = 0; i < menu.line_count; ++i) {
        const cashbook::MenuLine& line = menu.lines[i];
        SCOPED_TRACE(line.text);
        // Labels leave the loop here because the length and key rules don't fit them: "Enter or
        // Browse:-" has 17 characters, and an empty label has no first character to serve as a
        // key.
        if (line.choice == MenuChoice::kLabel) {
            EXPECT_EQ(line.hot_key, 0);
            EXPECT_EQ(line.help, nullptr);
            continue;
        }
        // The trailing blanks count. "1 Names" is 7 characters and needs 28 blanks after it to
        // reach 35.
        EXPECT_EQ(std::string(line.text).size(), 35u);
        EXPECT_EQ(line.hot_key, line.text[0]);
    }
}

TEST(MenuTexts, MainMenu) {
    const MenuTexts& menu = cashbook::main_menu_texts();
    // Two blanks stand before "v2" here and one in the reports menu's title. The menu tests tell
    // the two menus apart on the screen by this difference.
    EXPECT_STREQ(menu.title, " Brenmoor Home Cashbook  v2 ");
    EXPECT_EQ(menu.row, 3);
    EXPECT_EQ(menu.col, 20);
    // The whole list is compared, so an added, dropped or moved line fails, as does a changed
    // trailing blank.
    EXPECT_EQ(texts_of(menu), (std::vector<std::string>{
                                  "Use cursor keys and press enter  ",
                                  "",
                                  "Enter or Browse:-",
                                  "1 Names                            ",
                                  "2 Cashbook                         ",
                                  "3 Multiple Entry Cashbook Analysis ",
                                  "4 Browse Cashbook                  ",
                                  "5 Option & Setup etc               ",
                                  "",
                                  "6 Reports Menu                     ",
                                  "",
                                  "Other:-",
                                  "7 Reindex Options,Cashbook & Names ",
                                  "8 Pack items awaiting deletion     ",
                                  "Q Quit                             ",
                              }));
    expect_well_formed(menu);
    // Indexes count labels and empty rows too, so they differ from the digit shown: lines[7] is "5
    // Option & Setup etc" and lines[12] is "7 Reindex". Inserting a line above shifts all those
    // below it.
    EXPECT_STREQ(menu.lines[7].help, "Modify option before reviewing reports");
    EXPECT_STREQ(menu.lines[12].help, "Please wait a few minutes .Depends on number of entries");
    EXPECT_STREQ(menu.lines[13].help, "Program reduces data therefore backup data before using");
    EXPECT_STREQ(menu.lines[14].help,
                 "......................Remember to make a backup copy of your data today!");
    EXPECT_EQ(menu.lines[5].choice, MenuChoice::kMultipleCashbookScreen);
    EXPECT_EQ(menu.lines[14].choice, MenuChoice::kQuitProgram);
}

TEST(MenuTexts, ReportsMenu) {
    const MenuTexts& menu = cashbook::reports_menu_texts();
    EXPECT_STREQ(menu.title, " Brenmoor Home Cashbook v2 ");
    // With 13 lines from row 5, the bottom border falls on row 19, the same as for the main menu's
    // 15 lines from row 3.
    EXPECT_EQ(menu.row, 5);
    EXPECT_EQ(menu.col, 20);
    EXPECT_EQ(texts_of(menu), (std::vector<std::string>{
                                  "Use cursor keys and press enter  ",
                                  "",
                                  "Reports:-",
                                  "1 Cash Book Analysed by Number     ",
                                  "2 Cash Book Summary                ",
                                  "3 Nominal Ledger Analysis          ",
                                  "4 Nominal Ledger Summary           ",
                                  "5 Transactions by Reference        ",
                                  "6 Trial Balance                    ",
                                  "7 Names                            ",
                                  "8 Outstanding Cheques & Receipts   ",
                                  "",
                                  "Q Quit Reports Menu                ",
                              }));
    expect_well_formed(menu);
    EXPECT_STREQ(menu.lines[3].help, "In cashbook number order");
    EXPECT_STREQ(menu.lines[4].help, "In cashbook number order");
    EXPECT_STREQ(menu.lines[9].help,
                 "Reports in Names order,Cashbook No order & nominal No order.");
    EXPECT_EQ(menu.lines[10].choice, MenuChoice::kOutstandingItems);
    // Both menus close with a Q line, but the choices must differ: this one goes back to the main
    // menu, while kQuitProgram ends the run.
    EXPECT_EQ(menu.lines[12].choice, MenuChoice::kLeaveReportsMenu);
}

// The reindex writes no line for the options table, whose index is rebuilt first; the pack goes
// through the backup for the entries only and takes no lock for the names.
TEST(MaintenanceTexts, StepsInTheirOrder) {
    const auto& steps = cashbook::kMaintenanceSteps;
    // Stops the test on a wrong count, because the checks below index up to steps[2].
    ASSERT_EQ(std::size(steps), 3u);
    EXPECT_STREQ(steps[0].table, "HOME1");
    // A null text, rather than an empty one, marks a step that writes no line.
    EXPECT_EQ(steps[0].reindex_line.text, nullptr);
    EXPECT_EQ(steps[0].pack_line.text, nullptr);
    EXPECT_STREQ(steps[1].table, "HOMECB");
    // Rows count within the background window, which starts at screen row 1, so row 1 here appears
    // on screen row 2 and the pack's rows 3 and 5 on screen rows 4 and 6.
    EXPECT_EQ(steps[1].reindex_line.row, 1);
    EXPECT_STREQ(steps[1].reindex_line.text, "Reindexing Cashbook please wait");
    EXPECT_EQ(steps[1].pack_line.row, 3);
    EXPECT_STREQ(steps[1].pack_line.text, "Packing cashbook");
    EXPECT_EQ(steps[1].pack_way, cashbook::PackWay::kThroughBackup);
    EXPECT_STREQ(steps[2].table, "HOME3");
    EXPECT_EQ(steps[2].reindex_line.row, 2);
    EXPECT_STREQ(steps[2].reindex_line.text, "Reindexing Names please wait");
    EXPECT_EQ(steps[2].pack_line.row, 5);
    EXPECT_STREQ(steps[2].pack_line.text, "Packing names");
    EXPECT_EQ(steps[2].pack_way, cashbook::PackWay::kInPlaceWithoutLocking);
    // The pack test searches the screen for this exact text, both blanks included, to know when
    // the closing box is up.
    EXPECT_STREQ(cashbook::kPackDoneTitle, "Press a key to continue  !");
}

}  // namespace
}  // namespace cashbook_test
