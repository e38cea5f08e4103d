// Transactions by Reference and Names over a small set of names and entries.
#include "support/report_books.h"

namespace {

using test_support::blanks;
using test_support::joined;
using test_support::printed;
using test_support::spelled;

// The two record sets are small enough to write the whole printed page out by hand. A test adds
// the set it needs before it runs the report, and the empty table test adds none.
class ListingsTest : public test_support::ReportTest {
  protected:
    // The references go in as A1, B2, A1, so a report that walked the records as stored would put
    // B2 in the middle. The two A1 entries also show that a repeated reference keeps both of its
    // lines.
    void add_entries() {
        add_records("HOMEACC2", {
                                    {{"REF", "A1"},
                                     {"ACC_NO", "1"},
                                     {"DATE", "20261201"},
                                     {"DETAILS", "Rent"},
                                     {"NETRECD", "0"},
                                     {"NETPAID", "40"},
                                     {"NL_NO", "20"},
                                     {"REC", "12"}},
                                    {{"REF", "B2"},
                                     {"ACC_NO", "101"},
                                     {"DATE", "20261202"},
                                     {"DETAILS", "Goods"},
                                     {"NETRECD", "50"},
                                     {"NETPAID", "0"},
                                     {"NL_NO", "10"},
                                     {"REC", "0"}},
                                    {{"REF", "A1"},
                                     {"ACC_NO", "500"},
                                     {"DATE", "20261203"},
                                     {"DETAILS", "Stock"},
                                     {"NETRECD", "0"},
                                     {"NETPAID", "5.5"},
                                     {"NL_NO", "30"},
                                     {"REC", "0"}},
                                });
    }
    // One name for each case: an account only, an analysis number only, both, and neither. They
    // are stored out of alphabetical order, and the zeros decide which of the later lists a name
    // appears in.
    void add_names() {
        add_records("HOME33", {
                                  {{"ALLNAMES", "Smith"}, {"ACCOUNT", "101"}, {"NOMINAL_NO", "0"}},
                                  {{"ALLNAMES", "Rent"}, {"ACCOUNT", "0"}, {"NOMINAL_NO", "20"}},
                                  {{"ALLNAMES", "Both"}, {"ACCOUNT", "5"}, {"NOMINAL_NO", "40"}},
                                  {{"ALLNAMES", "Nobody"}, {"ACCOUNT", "0"}, {"NOMINAL_NO", "0"}},
                              });
    }
};

// These two lines head the first page only. Their Analysis column is nine wide, one more than on
// later pages, so the repeated headings cannot be compared with these constants.
const char kColumns[] = "Ref    A/C  DATE    Details         Net Recd Net Paid Analysis  Rec";
const char kDashes[] = "------ --  -------- --------------- -------- -------- --------- --";

// The three entries as they should print, both A1 lines first and in the order they were added.
// Amounts take two decimals in a column of eight, so the stored 5.5 reads "    5.50".
std::string reference_lines() {
    return joined({"A1       1 01/12/26 Rent                0.00    40.00  20        12",
                   "A1     500 03/12/26 Stock               0.00     5.50  30         0",
                   "B2     101 02/12/26 Goods              50.00     0.00  10         0"});
}

TEST_F(ListingsTest, TransactionsByReferenceInReferenceOrder) {
    add_entries();
    print_with();
    run_report('6');
    // The text begins with the report's own title: this listing has no date and owner heading
    // above it. All three entries fit on one page, hence the single form feed.
    std::string expected =
        joined({" Transactions Summary Under Reference code.",
                "===============================================", kColumns, kDashes}) +
        reference_lines() + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// Later printer pages repeat the shorter column headings.
TEST_F(ListingsTest, TransactionsByReferenceRepeatsTheHeadingsOnEachPrinterPage) {
    add_entries();
    // With a page length of 5, the title, its underline, two column lines and one entry fill the
    // first page. The second has two column lines and two entries, four lines in all, and ends
    // because the report does.
    print_with({{"PAGE", "5"}});
    run_report('6');
    std::string expected =
        joined({" Transactions Summary Under Reference code.",
                "===============================================", kColumns, kDashes,
                "A1       1 01/12/26 Rent                0.00    40.00  20        12"}) +
        "\f" +
        joined({"Ref    A/C  DATE    Details         Net Recd Net Paid Analysis Rec",
                "------ --  -------- --------------- -------- -------- -------- --",
                "A1     500 03/12/26 Stock               0.00     5.50  30         0",
                "B2     101 02/12/26 Goods              50.00     0.00  10         0"}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// On the screen the page pause has no quit key: q there goes on to the end.
TEST_F(ListingsTest, TransactionsByReferenceCannotBeLeftAtItsPagePause) {
    add_entries();
    test_support::set_options({{"REPTYPE", "0"}, {"PAGE", "5"}});
    std::string at_end;
    // The closing screen has to be caught while the program waits for its key, since the menu is
    // drawn again before run_report returns. Each matching read overwrites the copy, so the last
    // one stays.
    screen.set_on_read([&] {
        if (screen_has("Press a key")) at_end = screen.screen();
    });
    // The q answers the page pause after the first entry and Enter answers the closing prompt.
    run_report('6', {'q', toolkit::kKeyEnter});
    // B2 is last in reference order, so its line is there only if the report went on past the
    // pause.
    EXPECT_NE(at_end.find("B2     101 02/12/26 Goods"), std::string::npos) << at_end;
    EXPECT_EQ(screen.keys_left(), 0u);
}

TEST_F(ListingsTest, NamesInThreeOrders) {
    add_names();
    print_with();
    run_report('7');
    // The first list shows all four names alphabetically. Below the second headings come the names
    // with an account, by account (5, 101), then those with an analysis number, by that number
    // (20, 40). Both therefore appears twice there and Nobody not at all.
    std::string expected =
        joined({"  Names Under Name Order.",
                " =========================", "  Names             A/C     Analysis",
                " ====================================", " Both               5  40",
                " Nobody             0   0", " Rent               0  20",
                " Smith            101   0"}) +
        "\r\n" +
        joined({"  Names              A/C  Analysis", " ---------------------------------",
                " Both               5  40", " Smith            101   0",
                " Rent               0  20", " Both               5  40"}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// An empty table that did open still gets both sets of headings and the closing form feed, whereas
// a names index that did not open leaves the page blank altogether.
TEST_F(ListingsTest, NamesOfAnEmptyTableAreTheHeadingsOnly) {
    print_with();
    run_report('7');
    std::string expected =
        joined({"  Names Under Name Order.", " =========================",
                "  Names             A/C     Analysis", " ===================================="}) +
        "\r\n" +
        joined({"  Names              A/C  Analysis", " ---------------------------------"}) + "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

}  // namespace
