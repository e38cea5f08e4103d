// The cash posting: the two entries, their control numbers, and the two questions.
#include "accounts/post_cash.h"

#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "toolkit/keys.h"

namespace accounts_test {
namespace {

struct CashForm {
    std::string reference = "R1";
    std::string cashbook = "1";
    std::string ledger = "150";
    std::string date = "010224";  // typed through DD/MM/YY
    std::string details = "Garden centre";
    std::string received = "100";
    std::string paid = "";
};

// A whole number typed over the field's "  0": zero-padded to the width, so that no digit of the
// old text stays behind (the field then moves on by itself).
std::string whole_number(const std::string& text, int width) {
    if (text.empty()) return text;
    return std::string(static_cast<size_t>(width) - text.size(), '0') + text;
}

// Keys from the main menu through one filled form (ended by Enter on the last field).
std::vector<int> form_keys(const CashForm& form) {
    std::vector<int> keys = {'3', toolkit::kKeyEnter};
    auto add = [&keys](const std::string& text, int length) {
        std::vector<int> more = field_keys(text, length);
        keys.insert(keys.end(), more.begin(), more.end());
    };
    add(form.reference, 6);
    add(whole_number(form.cashbook, 3), 3);
    add(whole_number(form.ledger, 3), 3);
    add(form.date, 6);
    add(form.details, 15);
    add(form.received, 8);
    add(form.paid, 8);
    return keys;
}

TEST(ControlNominal, FollowsTheLedgerAccountsRange) {
    struct Case {
        int ledger, nominal;
    };
    for (Case c : std::vector<Case>{{150, 880},
                                    {100, 880},
                                    {101, 880},
                                    {499, 880},
                                    {500, 881},
                                    {520, 881},
                                    {999, 881},
                                    {99, 882},
                                    {2, 882},
                                    {0, 882},
                                    {-5, 882}}) {
        EXPECT_EQ(accounts::control_nominal(c.ledger), c.nominal) << c.ledger;
    }
}

// Each case posts one form and checks both entries in the file.
TEST_F(AccountsTest, PostingWritesTheLedgerAndTheCashbookEntry) {
    struct Case {
        CashForm form;
        std::string ledger_acc, ledger_recd, ledger_paid;
        std::string cash_acc, cash_recd, cash_paid;
        std::string nominal;
    };
    const std::vector<Case> cases = {
        {{"R1", "1", "150", "010224", "Garden centre", "100", ""},
         "150",
         "0.00",
         "100.00",
         "1",
         "100.00",
         "0.00",
         "880"},
        {{"CHQ9", "2", "520", "150324", "Coal", "", "40"},
         "520",
         "40.00",
         "0.00",
         "2",
         "0.00",
         "40.00",
         "881"},
        // A transfer between two cashbooks.
        {{"T1", "1", "2", "010224", "Transfer", "", "25"},
         "2",
         "25.00",
         "0.00",
         "1",
         "0.00",
         "25.00",
         "882"},
        {{"A", "3", "100", "010224", "Edge", "1", ""},
         "100",
         "0.00",
         "1.00",
         "3",
         "1.00",
         "0.00",
         "880"},
        {{"B", "3", "499", "010224", "Edge", "1", ""},
         "499",
         "0.00",
         "1.00",
         "3",
         "1.00",
         "0.00",
         "880"},
        {{"C", "3", "500", "010224", "Edge", "1", ""},
         "500",
         "0.00",
         "1.00",
         "3",
         "1.00",
         "0.00",
         "881"},
        {{"D", "3", "99", "010224", "Edge", "1", ""},
         "99",
         "0.00",
         "1.00",
         "3",
         "1.00",
         "0.00",
         "882"},
        {{"E", "3", "", "010224", "Edge", "1", ""},
         "0",
         "0.00",
         "1.00",
         "3",
         "1.00",
         "0.00",
         "882"},
        // Both amounts, and neither: posted as entered.
        {{"F", "4", "150", "010224", "Both", "7.5", "2.2"},
         "150",
         "2.20",
         "7.50",
         "4",
         "7.50",
         "2.20",
         "880"},
        {{"G", "4", "600", "010224", "Zero", "", ""},
         "600",
         "0.00",
         "0.00",
         "4",
         "0.00",
         "0.00",
         "881"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form.reference);
        keys(form_keys(c.form));
        keys({'y', 'n'});
        run();
        std::vector<Row> entries = rows("HOMEACC2");
        ASSERT_EQ(entries.size(), 2u);
        const Row& ledger = entries[0];
        const Row& cash = entries[1];
        EXPECT_EQ(ledger.at("ACC_NO"), c.ledger_acc);
        EXPECT_EQ(ledger.at("NETRECD"), c.ledger_recd);
        EXPECT_EQ(ledger.at("NETPAID"), c.ledger_paid);
        EXPECT_EQ(cash.at("ACC_NO"), c.cash_acc);
        EXPECT_EQ(cash.at("NETRECD"), c.cash_recd);
        EXPECT_EQ(cash.at("NETPAID"), c.cash_paid);
        for (const Row* entry : {&ledger, &cash}) {
            EXPECT_EQ(entry->at("NL_NO"), c.nominal);
            EXPECT_EQ(entry->at("REC"), "0");
            EXPECT_EQ(entry->at("REF"), c.form.reference);
            EXPECT_EQ(entry->at("DETAILS"), c.form.details);
            EXPECT_EQ(entry->at("DATE"), "20" + c.form.date.substr(4, 2) +
                                             c.form.date.substr(2, 2) + c.form.date.substr(0, 2));
            EXPECT_EQ(entry->at("deleted"), "0");
        }
        EXPECT_EQ(check(), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(AccountsTest, OnlyNoAtTheFirstQuestionPostsNothing) {
    struct Case {
        int answer;
        size_t entries;
    };
    for (Case c : std::vector<Case>{{'n', 0},
                                    {'N', 0},
                                    {'y', 2},
                                    {'Y', 2},
                                    {toolkit::kKeyEsc, 2},
                                    {'x', 2},
                                    {toolkit::kKeyEnter, 2}}) {
        SCOPED_TRACE(c.answer);
        keys(form_keys(CashForm{}));
        keys({c.answer, 'n'});
        run();
        EXPECT_EQ(rows("HOMEACC2").size(), c.entries);
        TearDown();
        SetUp();
    }
}

TEST_F(AccountsTest, PostingMoreGivesAFreshFormEachTime) {
    CashForm first;
    keys(form_keys(first));
    keys({'y', 'y'});
    // The second form starts empty: only the reference is typed, the rest left at defaults.
    std::string second_form;
    int reads = 0;
    int before_second = static_cast<int>(form_keys(first).size()) + 2;
    screen.set_on_read([&] {
        if (reads++ == before_second) second_form = screen.screen();
    });
    keys({'R', '2', toolkit::kKeyEnter, toolkit::kKeyEnter, toolkit::kKeyEnter, toolkit::kKeyEnter,
          toolkit::kKeyEnter, toolkit::kKeyEnter, toolkit::kKeyEnter, 'y', 'n'});
    run();
    EXPECT_EQ(second_form.find("Garden centre"), std::string::npos) << second_form;
    EXPECT_NE(second_form.find("POST CASH TO LEDGERS"), std::string::npos);
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].at("REF"), "R2");
    EXPECT_EQ(entries[2].at("ACC_NO"), "0");
    EXPECT_EQ(entries[2].at("DATE"), "");  // no date entered: a blank date
    EXPECT_EQ(entries[2].at("DETAILS"), "");
    EXPECT_EQ(entries[3].at("NL_NO"), "882");
}

TEST_F(AccountsTest, PostingAfterAMarkedFirstRecordAddsUndeletedEntries) {
    add_records("HOMEACC2", {{{"REF", "OLD"}, {"ACC_NO", "5"}, {"NL_NO", "1"}}}, {1});
    keys(form_keys(CashForm{}));
    keys({'y', 'n'});
    run();
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].at("deleted"), "1");
    EXPECT_EQ(entries[1].at("deleted"), "0");
    EXPECT_EQ(entries[2].at("deleted"), "0");
    EXPECT_EQ(entries[1].at("ACC_NO"), "150");
    EXPECT_EQ(check(), 0);
}

// Esc after the " Illegal Date: " box leaves the form without the date check; the form is then
// read again from its date field until its date is real, so no impossible date reaches the
// entries table.
TEST_F(AccountsTest, AnImpossibleDateIsNeverPosted) {
    keys({'3', toolkit::kKeyEnter});
    keys(field_keys("R1", 6));
    keys(field_keys("001", 3));
    keys(field_keys("150", 3));
    keys(field_keys("310224", 6));  // 31/02/24
    keys(
        {'k', toolkit::kKeyEsc});  // the field's own box, then Esc: the form ends with the bad date
    keys({'k'});                   // the box shown before the questions
    keys(field_keys("010324", 6));  // back in the form, in the date field
    keys({toolkit::kKeyEnter, toolkit::kKeyEnter, toolkit::kKeyEnter});  // details, received, paid
    keys({'y', 'n'});
    run();
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].at("DATE"), "20240301");
    EXPECT_EQ(entries[1].at("DATE"), "20240301");
    EXPECT_EQ(entries[0].at("REF"), "R1");
}

TEST_F(AccountsTest, CashFormShowsItsLabelsAndNotes) {
    std::string seen;
    int reads = 0;
    screen.set_on_read([&] {
        if (reads++ == 2) seen = screen.screen();
    });
    keys({'3', toolkit::kKeyEnter, toolkit::kKeyEsc, 'n', 'n'});
    run();
    for (const char* text :
         {" POST CASH TO LEDGERS ", "Date & Time", "Reference", "Cashbook Number",
          "Ledger Account Number", "Date", "Details", "CR Received re Account",
          "DR Paid re Account",
          "This input form will automatically post entries to the cashbook & ledger",
          "You can also use this form to transfer amounts between bank/cash a/cs",
          "NB Press return to enter 0 defaults"}) {
        EXPECT_NE(seen.find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace accounts_test
