// The trial balance of books posted through the cash posting screen (every posting is two
// mirrored entries) and through the multiple entry screen (every line is an entry on the account
// analysed to its nominal): the debit and credit totals are equal.
#include <sstream>

#include "support/report_books.h"

namespace {

using test_support::blanks;
using test_support::joined;
using test_support::pinned_heading;
using test_support::printed;
using test_support::spelled;

// The trial balance's heading lines, the nominal lines and the account part (no names: every
// nominal number is not found).
std::string trial_balance(const std::vector<std::string>& nominal_lines,
                          const std::vector<std::string>& account_lines,
                          const std::string& totals) {
    std::vector<std::string> lines = {" TRIAL BALANCE ",
                                      " NLNO DETAILS              ---dr---  ---cr---  ",
                                      " ---- ---------------      --------- --------- ", " "};
    lines.insert(lines.end(), nominal_lines.begin(), nominal_lines.end());
    lines.push_back("");
    lines.push_back(" Account Balances");
    lines.insert(lines.end(), account_lines.begin(), account_lines.end());
    lines.push_back(blanks(26) + " --------- --------- ");
    lines.push_back(" Totals" + blanks(19) + totals);
    lines.push_back(blanks(26) + " ========= ========= ");
    return pinned_heading() + joined(lines) + "\f";
}

const std::string kNotFound = "  Not found ????     ";

struct Posting {
    const char* reference;
    const char* cashbook;  // three digits, typed over the field
    const char* ledger;    // three digits
    const char* received;
    const char* paid;
};

// Keys through one filled cash posting form, posted, and whether to post more.
std::vector<int> posting_keys(const Posting& p, bool more) {
    std::vector<int> keys;
    auto add = [&keys](const std::string& text, int length) {
        std::vector<int> more = accounts_test::field_keys(text, length);
        keys.insert(keys.end(), more.begin(), more.end());
    };
    add(p.reference, 6);
    add(p.cashbook, 3);
    add(p.ledger, 3);
    add("010224", 6);
    add("Posted", 15);
    // An amount typed with two decimals fills its field, which then moves on by itself.
    auto add_amount = [&keys, &add](const std::string& text) {
        size_t point = text.find('.');
        if (point != std::string::npos && text.size() - point == 3) {
            keys.insert(keys.end(), text.begin(), text.end());
        } else {
            add(text, 8);
        }
    };
    add_amount(p.received);
    add_amount(p.paid);
    keys.push_back('y');
    keys.push_back(more ? 'y' : 'n');
    return keys;
}

// The debit and credit totals of the printed trial balance.
void expect_equal_totals() {
    size_t at = printed().find(" Totals");
    ASSERT_NE(at, std::string::npos) << spelled(printed());
    std::istringstream totals(printed().substr(at + 7, 40));
    double debit = 0, credit = 0;
    totals >> debit >> credit;
    EXPECT_NE(debit, 0) << spelled(printed());  // something was summed
    EXPECT_EQ(debit, credit) << spelled(printed());
}

class PostedBooksTest : public test_support::ReportTest {};

TEST_F(PostedBooksTest, TrialBalanceTotalsAreEqual) {
    const Posting postings[] = {
        {"R1", "001", "150", "100.10", ""},
        {"CHQ9", "002", "520", "", "40.20"},
        {"R2", "001", "101", "0.30", ""},
        {"C7", "003", "499", "", "0.10"},
    };
    // One run: the postings from the main menu, then the trial balance to the printer.
    print_with();
    keys({'3', toolkit::kKeyEnter});
    for (const Posting& p : postings) keys(posting_keys(p, &p != &postings[3]));
    run_report('8');
    EXPECT_EQ(rows("HOMEACC2").size(), 8u);
    expect_equal_totals();
    // Each posting nets to zero on its control nominal (880 for the sales ledgers, 881 for the
    // purchase ledger), so the nominal lines show no amount. The cashbooks hold 100.10 + 0.30 -
    // 40.20 - 0.10 = 60.10 (a debit); the sales accounts -100.10 - 0.30 + 0.10 = -100.30, a
    // negative debit; the purchase account 40.20, a credit of -40.20. Both totals: -40.20.
    std::string expected = trial_balance({kNotFound, kNotFound},
                                         {" Bank/Cash A/cs 0-99" + blanks(6) + "     60.10",
                                          " Sales A/cs 101-499" + blanks(7) + "   -100.30",
                                          " Purchase A/cs 501-999" + blanks(14) + "    -40.20"},
                                         "    -40.20    -40.20");
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

TEST_F(PostedBooksTest, TrialBalanceTotalsAreEqualAfterAMultipleEntry) {
    struct Line {
        const char* details;
        const char* receivable;
        const char* payable;
        const char* analysis;  // three digits
    };
    const Line lines[] = {
        {"Rent", "", "300", "400"},
        {"Sales", "99.9", "", "405"},
        {"Mixed", "0.1", "0.2", "410"},
    };
    print_with();
    keys({'4', toolkit::kKeyEnter});
    auto add = [this](const std::string& text, int length) {
        keys(accounts_test::field_keys(text, length));
    };
    add("M1", 6);
    add("150", 3);
    add("010224", 6);
    for (const Line& line : lines) {
        add(line.details, 15);
        add(line.receivable, 8);
        add(line.payable, 8);
        add(line.analysis, 3);
    }
    // The first reading ends, the totals are shown, the second reading ends; post, no more.
    keys({toolkit::kKeyEsc, ' ', toolkit::kKeyEsc, 'y', 'n'});
    run_report('8');
    EXPECT_EQ(rows("HOMEACC2").size(), 3u);
    expect_equal_totals();
    // Nominal 400 a debit of 300.00, 405 a credit of 99.90, 410 a debit of 0.20 - 0.10; account
    // 150 holds 99.90 + 0.10 - 300.00 - 0.20 = -200.20, a negative sales debit; no cashbook line.
    std::string expected =
        trial_balance({kNotFound + blanks(5) + "    300.00", kNotFound + blanks(15) + "     99.90",
                       kNotFound + blanks(5) + "      0.10"},
                      {" Sales A/cs 101-499" + blanks(7) + "   -200.20",
                       " Purchase A/cs 501-999" + blanks(14) + "      0.00"},
                      "     99.90     99.90");
    EXPECT_EQ(spelled(printed()), spelled(expected));
}

}  // namespace
