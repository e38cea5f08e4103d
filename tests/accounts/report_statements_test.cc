// Statements and Cashbook & Account History over a small set of names and entries.
#include "support/report_books.h"

namespace {

using test_support::blanks;
using test_support::joined;
using test_support::printed;
using test_support::spelled;

class StatementsTest : public test_support::ReportTest {
  protected:
    void add_books() {
        add_records("HOME33",
                    {
                        {{"ALLNAMES", "Smith"}, {"ACCOUNT", "101"}, {"NADD1", "1 High St"}},
                        {{"ALLNAMES", "Brown"}, {"ACCOUNT", "103"}},
                    });
        auto entry = [](const char* acc, const char* date, const char* ref, const char* nl,
                        const char* details, const char* recd, const char* paid, const char* rec) {
            return accounts_test::Row{{"ACC_NO", acc},   {"DATE", date},       {"REF", ref},
                                      {"NL_NO", nl},     {"DETAILS", details}, {"NETRECD", recd},
                                      {"NETPAID", paid}, {"REC", rec}};
        };
        add_records("HOMEACC2",
                    {
                        entry("101", "20261201", "INV1", "10", "Goods", "50", "0", "0"),
                        entry("101", "20261205", "CH9", "0", "Payment", "0", "20", "12"),
                        entry("101", "20261206", "INV2", "10", "Goods", "10", "0", "0"),
                        entry("102", "20261202", "INV3", "10", "Goods", "30", "0", "0"),
                        entry("102", "20261207", "CH10", "0", "Refund", "0", "30", "0"),
                        entry("103", "20261203", "INV4", "10", "Goods", "15", "0", "0"),
                        entry("104", "20261203", "INV5", "10", "Goods", "7", "0", "0"),
                    });
    }
};

std::string columns() {
    return "\r\n" +
           joined({" Date      A/C Reference  Details         Rec Debit     Credit    Balance",
                   " --------- --- ---------- --------------- --- --------- --------- --------- "});
}

std::string four_blank_address_lines() {
    return joined({blanks(21), blanks(21), blanks(21), blanks(21)});
}

const char kInv1[] = " 01 Dec 26 101 INV1    10 Goods            0      50.00      0.00     50.00";
const char kCh9[] = " 05 Dec 26 101 CH9      0 Payment         12       0.00     20.00     30.00";

// Statements of 101 (its unreconciled entries only, with a running balance of those) and 103
// (the last in range, its balance decided when 104 began); 102 nets to zero and gets none; 104
// is walked but ends the report when its turn comes. On the printer the second statement
// begins a new page with PAUSE 0; the end adds no blank sheet.
TEST_F(StatementsTest, StatementsOfTheRangeOnThePrinter) {
    add_books();
    print_with({{"FROM_ACC", "101"}, {"TO_ACC", "103"}});
    run_report('1');
    std::string date_row = "\r\n\r\n Date " + blanks(7) + "24/12/26  Statement of Account";
    std::string expected =
        "\r\n\r\n\r\n\r\n\r\n ." + date_row + "   No  101" +
        joined({" Smith          ", " 1 High St           "}) +
        joined({blanks(21), blanks(21), blanks(21)}) + columns() +
        joined({kInv1,
                " 06 Dec 26 101 INV2    10 Goods            0      10.00      0.00     60.00"}) +
        "\f\r\n\r\n\r\n\r\n\r\n ." + date_row + "   No  103" + joined({" Brown          "}) +
        four_blank_address_lines() + columns() +
        joined({" 03 Dec 26 103 INV4    10 Goods            0      15.00      0.00     15.00"}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// The name and address from the options record in place of the dot.
TEST_F(StatementsTest, WithPrintAddressTheUsersNameAndAddressHeadTheStatement) {
    add_books();
    print_with({{"FROM_ACC", "101"}, {"TO_ACC", "101"}, {"PRADD", "1"}, {"ADD1", "2 Low Rd"}});
    run_report('1');
    std::string expected =
        joined({blanks(30) + "A & B Henderson", blanks(30) + "2 Low Rd            ",
                blanks(30) + blanks(20), blanks(30) + blanks(20), blanks(30) + blanks(20)}) +
        "\r\n\r\n Date " + blanks(7) + "24/12/26  Statement of Account   No  101";
    ASSERT_GE(printed().size(), expected.size());
    EXPECT_EQ(spelled(printed().substr(0, expected.size())), spelled(expected));
    EXPECT_EQ(printed().find("\f"), printed().size() - 1);  // one statement, one page
}

// On the screen each statement begins with its prompt; q there ends the report with the
// closing prompt.
TEST_F(StatementsTest, QuitAtAStatementPromptEndsTheReport) {
    add_books();
    test_support::set_options(
        {{"REPTYPE", "0"}, {"PAGE", "60"}, {"FROM_ACC", "101"}, {"TO_ACC", "103"}});
    int prompts = 0;
    std::string at_end;
    screen.set_on_read([&] {
        if (screen_has("Press return(Q to quit)")) ++prompts;
        if (screen_has("Press a key")) at_end = screen.screen();
    });
    run_report('1', {toolkit::kKeyEnter, 'q', toolkit::kKeyEnter});
    EXPECT_EQ(prompts, 3);  // the first prompt, the second, and the closing key under it
    EXPECT_NE(at_end.find("Smith"), std::string::npos) << at_end;
    EXPECT_EQ(at_end.find("Brown"), std::string::npos) << at_end;
    EXPECT_TRUE(printed().empty());
}

TEST_F(StatementsTest, HistoryOfTheRangeOnThePrinter) {
    add_books();
    print_with({{"FROM_ACC", "101"}, {"TO_ACC", "103"}});
    run_report('2');
    std::string date_row = "\r\n\r\n Date " + blanks(7) + "24/12/26   Account History   ";
    std::string expected =
        date_row + "   No  101" + joined({" Smith          ", " 1 High St           "}) +
        joined({blanks(21), blanks(21), blanks(21)}) + columns() +
        joined({kInv1, kCh9,
                " 06 Dec 26 101 INV2    10 Goods            0      10.00      0.00     40.00"}) +
        date_row + joined({" 102 Account not found"}) + columns() +
        joined({" 02 Dec 26 102 INV3    10 Goods            0      30.00      0.00     30.00",
                " 07 Dec 26 102 CH10     0 Refund           0       0.00     30.00      0.00"}) +
        date_row + "   No  103" + joined({" Brown          "}) + four_blank_address_lines() +
        columns() +
        joined({" 03 Dec 26 103 INV4    10 Goods            0      15.00      0.00     15.00",
                " TOTAL Account Balances From Account  101 To Account  103      55.00"}) +
        "\f";
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

// On the printer without pauses the headers count on the page: with a page of 20 lines the
// three histories do not fit on one page.
TEST_F(StatementsTest, HistoryHeadersCountTowardsThePage) {
    add_books();
    print_with({{"FROM_ACC", "101"}, {"TO_ACC", "103"}, {"PAGE", "20"}});
    run_report('2');
    size_t feeds = 0;
    for (char ch : printed()) feeds += ch == '\f';
    EXPECT_GE(feeds, 2u) << spelled(printed());
    EXPECT_EQ(printed().find("\f\f"), std::string::npos);
}

}  // namespace

namespace {

// A statement lists the entries whose REC is 0, blank or below 0, never a month.
TEST_F(StatementsTest, StatementListsEntriesWithoutAReconciliationMonth) {
    add_records("HOMEACC2", {
                                {{"ACC_NO", "201"}, {"NETRECD", "1"}, {"REC", "0"}},
                                {{"ACC_NO", "201"}, {"NETRECD", "2"}},
                                {{"ACC_NO", "201"}, {"NETRECD", "4"}, {"REC", "-1"}},
                                {{"ACC_NO", "201"}, {"NETRECD", "8"}, {"REC", "5"}},
                            });
    print_with({{"FROM_ACC", "201"}, {"TO_ACC", "201"}});
    run_report('1');
    const std::string& out = printed();
    EXPECT_NE(out.find("\r\n 201 Account not found"), std::string::npos) << spelled(out);
    EXPECT_NE(out.find("      1.00      0.00      1.00\r\n"), std::string::npos) << spelled(out);
    EXPECT_NE(out.find("      2.00      0.00      3.00\r\n"), std::string::npos) << spelled(out);
    EXPECT_NE(out.find("      4.00      0.00      7.00\f"), std::string::npos) << spelled(out);
    EXPECT_EQ(out.find("8.00"), std::string::npos) << spelled(out);
}

}  // namespace
