// Transactions by Reference (its own page ends repeating the column headings, on the screen and
// on the printer) and the Names list (three sections; a name with both numbers is listed three
// times, one with neither only in the first).
#include <algorithm>

#include "cashbook/reports.h"
#include "support/cashbook_report_books.h"

namespace {

using cashbook_test::blanks;
using cashbook_test::joined;
using test_support::cashbook_heading;
using test_support::printed;
using test_support::shown;
using test_support::spelled;

class ByReferenceTest : public test_support::CashbookReportTest {
  protected:
    void add_books() {
        add_records("HOMECB", {
                                  {{"REF", "B2"},
                                   {"CB_NO", "2"},
                                   {"DATE", "20261202"},
                                   {"NL_NO", "20"},
                                   {"DETAILS", "Gas\tbill"},
                                   {"NETRECD", "0"},
                                   {"NETPAID", "30.5"},
                                   {"REC", "12"}},
                                  {{"REF", "A1"},
                                   {"CB_NO", "1"},
                                   {"DATE", "20261201"},
                                   {"NL_NO", "10"},
                                   {"DETAILS", "Salary"},
                                   {"NETRECD", "100"},
                                   {"NETPAID", "0"},
                                   {"REC", "0"}},
                                  // The amounts and REC left blank: printed as stored.
                                  {{"REF", "C3"},
                                   {"CB_NO", "1"},
                                   {"DATE", "20261203"},
                                   {"NL_NO", "5"},
                                   {"DETAILS", "Note"}},
                              });
    }
};

const char kColumns[] = "Ref    CB DATE     Net Recd Net Paid Nom Detail          REC";

std::string reference_heading() {
    return cashbook_heading() +
           joined({" Cashbook Summary Under Reference code.",
                   "=======================================", kColumns,
                   "------ -- -------- -------- -------- --- --------------- ---"});
}

const char kA1[] = "A1      1 01/12/26   100.00     0.00  10 Salary           0";
const char kB2[] = "B2      2 02/12/26     0.00    30.50  20 Gas bill        12";
const char kC3[] = "C3      1 03/12/26                     5 Note              ";

TEST_F(ByReferenceTest, ListsEveryEntryInReferenceOrder) {
    add_books();
    options();
    run_report(&cashbook::report_by_reference);
    std::string expected = reference_heading() + joined({kA1, kB2, kC3}) + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// line_count is 8 before the first entry: with a page of 9 the page ends after the second, and
// the next page begins with an empty row and the printer's two heading rows (two dashes under
// REC, no blank); the count is then 3, so no other page ends.
TEST_F(ByReferenceTest, PrinterPagesRepeatTheColumnHeadings) {
    add_books();
    options({{"PAGE", "9"}});
    run_report(&cashbook::report_by_reference);
    std::string expected =
        reference_heading() + joined({kA1, kB2}) + "\f" +
        joined({kColumns, "------ -- -------- -------- -------- --- --------------- --", kC3}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// Any key but q at the screen's prompt: the screen's heading rows (two dashes and a blank).
TEST_F(ByReferenceTest, ScreenPagesRepeatTheColumnHeadingsAfterAnyKeyButQ) {
    add_books();
    options({{"REPTYPE", "0"}, {"PAGE", "9"}});
    run_report(&cashbook::report_by_reference, {'x', toolkit::kKeyEnter});
    std::string expected = reference_heading() +
                           joined({kA1, kB2, " Press Return( Q to Quit) ", kColumns,
                                   "------ -- -------- -------- -------- --- --------------- -- ",
                                   kC3, " Press return "});
    EXPECT_EQ(spelled(shown()), spelled(expected));
    EXPECT_EQ(screen.keys_read(), 3);
}

TEST_F(ByReferenceTest, QAtTheScreenPromptEndsTheReport) {
    add_books();
    options({{"REPTYPE", "0"}, {"PAGE", "9"}});
    run_report(&cashbook::report_by_reference, {'Q', toolkit::kKeyEnter});
    std::string expected =
        reference_heading() + joined({kA1, kB2, " Press Return( Q to Quit) ", " Press return "});
    EXPECT_EQ(spelled(shown()), spelled(expected));
    EXPECT_EQ(screen.keys_read(), 3);
}

// The paper-change box at a full page with pause 1; q in it ends the report with one form feed.
TEST_F(ByReferenceTest, QInThePaperBoxEndsWithOneFormFeed) {
    add_books();
    options({{"PAGE", "9"}, {"PAUSE", "1"}});
    int boxes = 0;
    screen.set_on_read([&] {
        if (screen_has("Press a key to continue.... If printing change your paper!") &&
            screen_has("Continue or Q Quit?")) {
            ++boxes;
        }
    });
    run_report(&cashbook::report_by_reference, {'q'});
    EXPECT_EQ(spelled(printed()), spelled(reference_heading() + joined({kA1, kB2}) + "\f"));
    EXPECT_EQ(boxes, 1);
}

TEST_F(ByReferenceTest, NoEntriesShowOnlyTheHeading) {
    options();
    run_report(&cashbook::report_by_reference);
    EXPECT_EQ(spelled(printed()), spelled(reference_heading() + "\f"));
}

class NamesListTest : public test_support::CashbookReportTest {
  protected:
    void add_names() {
        add_records("HOME3", {
                                 {{"ALLNAMES", "Zed"}},
                                 {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "20"}},
                                 {{"ALLNAMES", "Bank"}, {"CASHB_NO", "1"}},
                                 {{"ALLNAMES", "Both"}, {"CASHB_NO", "2"}, {"NOMINAL_NO", "30"}},
                             });
    }
};

std::string names_heading() {
    return cashbook_heading() +
           joined({"  Names Under Name Order.", " =========================",
                   "  Names           CBNO ANALYSIS", " ================ ==== ========"});
}

std::string second_heading() {
    return joined({"", "  Names          CBNO ANALYSIS", " ---------------------------------"});
}

// Numbers never assigned are stored, and printed, as blanks.
const char kBank[] = " Bank               1     ";
const char kBoth[] = " Both               2   30";
const char kRent[] = " Rent                   20";
const char kZed[] = " Zed                      ";

TEST_F(NamesListTest, ListsTheNamesInThreeSections) {
    add_names();
    options();
    run_report(&cashbook::report_names_list);
    std::string expected = names_heading() + joined({kBank, kBoth, kRent, kZed}) +
                           second_heading() + joined({kBank, kBoth, kRent, kBoth}) + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(NamesListTest, AnEmptyNamesTableShowsBothHeadings) {
    options();
    run_report(&cashbook::report_names_list);
    EXPECT_EQ(spelled(printed()), spelled(names_heading() + second_heading() + "\f"));
}

// The page is checked for every record read: with a page of 0 on the screen each of the twelve
// records read is followed by a prompt, listed or not.
TEST_F(NamesListTest, EveryRecordReadIsPageChecked) {
    add_names();
    options({{"REPTYPE", "0"}, {"PAGE", "0"}});
    std::vector<int> report_keys(13, toolkit::kKeyEnter);
    run_report(&cashbook::report_names_list, report_keys);
    const std::string prompt = "Press Return( Q to Quit) ";
    int prompts = 0;
    for (size_t at = shown().find(prompt); at != std::string::npos;
         at = shown().find(prompt, at + 1)) {
        ++prompts;
    }
    EXPECT_EQ(prompts, 12) << spelled(shown());
    EXPECT_EQ(screen.keys_read(), 14);  // X, twelve prompts, the end
}

}  // namespace
