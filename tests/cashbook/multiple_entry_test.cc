// The multiple cashbook form: which lines are posted, as one unit, the totals, the second reading,
// and the impossible-date guard.
#include "cashbook/multiple_entry.h"

#include <string>
#include <vector>

#include "cashbook/refs.h"
#include "cashbook_fixture.h"
#include "tables/tables.h"
#include "toolkit/keys.h"

namespace cashbook_test {
namespace {

using toolkit::kKeyEnter;
using toolkit::kKeyEsc;

struct Line {
    std::string details, received, paid, analysis;
};

// Keys from the form's first field through the head (reference "M1", cashbook 2, 01/02/24) and
// the lines given (later lines left empty); the first reading then ends with end_key.
std::vector<int> form_keys(const std::vector<Line>& lines, int end_key,
                           const std::string& date = "010224") {
    std::vector<int> keys = field_keys("M1", 6);
    append(keys, field_keys("2", 1));
    append(keys, field_keys(date, 6));
    for (const Line& line : lines) {
        append(keys, field_keys(line.details, 15));
        append(keys, field_keys(line.received, 8));
        append(keys, field_keys(line.paid, 8));
        append(keys, field_keys(line.analysis, 2));
    }
    keys.push_back(end_key);
    return keys;
}

class MultipleCashbookTest : public CashbookTest {
  protected:
    void SetUp() override {
        CashbookTest::SetUp();
        start();
    }
    // Runs the main-menu action on the queued keys, then closes the tables.
    void run_form() {
        cashbook::multiple_entry_screen();
        stop();
    }
};

TEST_F(MultipleCashbookTest, LinesWithAmountsArePostedInOrderAndOthersSkipped) {
    struct Case {
        Line line;
        bool posted;
    };
    const std::vector<Case> cases = {
        {{"Rent", "", "300", "40"}, true},    {{"Nothing", "", "", "41"}, false},  // no amounts
        {{"Refund", "-10", "", "42"}, false},  // adds up to less than 0
        {{"Mixed", "-10", "15", "43"}, true},  // adds up to 5: posted as entered
        {{"Square", "5", "-5", "44"}, false},  // adds up to 0
        {{"Sales", "99.9", "", "45"}, true},
    };
    std::vector<Line> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    keys(form_keys(lines, kKeyEsc));
    keys({' ', kKeyEsc, 'y', 'n'});  // the totals' box, the second reading, post, no more
    run_form();
    std::vector<Row> entries = rows("HOMECB");
    size_t next = 0;
    for (const Case& c : cases) {
        if (!c.posted) continue;
        SCOPED_TRACE(c.line.details);
        ASSERT_LT(next, entries.size());
        const Row& entry = entries[next++];
        EXPECT_EQ(entry.at("DETAILS"), c.line.details);
        EXPECT_EQ(std::stod(entry.at("NETRECD")),
                  c.line.received.empty() ? 0 : std::stod(c.line.received));
        EXPECT_EQ(std::stod(entry.at("NETPAID")), c.line.paid.empty() ? 0 : std::stod(c.line.paid));
        EXPECT_EQ(entry.at("NL_NO"), c.line.analysis);
        EXPECT_EQ(entry.at("REF"), "M1");
        EXPECT_EQ(entry.at("CB_NO"), "2");
        EXPECT_EQ(entry.at("DATE"), "20240201");
        EXPECT_EQ(entry.at("REC"), "0");
        EXPECT_EQ(entry.at("deleted"), "0");
    }
    EXPECT_EQ(entries.size(), next);
    EXPECT_EQ(check(), 0);
}

TEST_F(MultipleCashbookTest, TenLinesGiveTenEntriesAndSkippedLinesShiftNothing) {
    std::vector<Line> lines;
    for (int n = 1; n <= 10; ++n) {
        // Line 4 and 7 carry no amount.
        std::string amount = n == 4 || n == 7 ? "" : std::to_string(n);
        lines.push_back({"Line " + std::to_string(n), amount, "", std::to_string(10 + n)});
    }
    // The first reading ends with Enter on the last field: no totals, straight to the second.
    keys(form_keys(lines, kKeyEnter));
    keys({kKeyEsc, 'y', 'n'});
    run_form();
    std::vector<Row> entries = rows("HOMECB");
    ASSERT_EQ(entries.size(), 8u);
    size_t i = 0;
    for (int n = 1; n <= 10; ++n) {
        if (n == 4 || n == 7) continue;
        EXPECT_EQ(entries[i].at("DETAILS"), "Line " + std::to_string(n));
        EXPECT_EQ(entries[i].at("NL_NO"), std::to_string(10 + n));
        ++i;
    }
}

// Between the readings the totals appear only when the first one ends with Esc; at the posting
// question they are always there. The difference may be negative.
TEST_F(MultipleCashbookTest, TotalsAreShownBetweenTheReadingsOnlyAfterEscape) {
    const std::vector<Line> lines = {{"A", "10", "", "1"}, {"B", "", "25.5", "2"}};
    const std::string totals = "   10.00     25.50    -15.50";
    for (int end_key : {kKeyEsc, toolkit::kKeyPgDn}) {
        SCOPED_TRACE(end_key);
        const std::vector<int> first_reading = form_keys(lines, end_key);
        const int second_reading_starts =
            static_cast<int>(first_reading.size()) + (end_key == kKeyEsc ? 1 : 0);
        std::string between_row;
        std::string asking_row;
        bool box_seen = false;
        screen.set_on_read([&] {
            if (screen_has("Modify entries & press ESC to finish")) box_seen = true;
            if (screen.keys_read() == second_reading_starts) between_row = screen.row_text(17);
            if (screen_has("Do you want to post entries ?")) asking_row = screen.row_text(17);
        });
        keys(first_reading);
        if (end_key == kKeyEsc) keys({' '});
        keys({kKeyEsc, 'n', 'n'});
        run_form();
        EXPECT_EQ(screen.keys_left(), 0u);
        // "Totals " at window column 1 (screen column 2), the totals at 17, 27 and 37.
        EXPECT_EQ(asking_row.substr(2, 7), "Totals ");
        EXPECT_EQ(asking_row.substr(18, 28), totals) << asking_row;
        EXPECT_EQ(box_seen, end_key == kKeyEsc);
        if (end_key == kKeyEsc) {
            EXPECT_EQ(between_row.substr(18, 28), totals) << between_row;
        } else {
            EXPECT_EQ(between_row.find("10.00"), std::string::npos) << between_row;
        }
        // "n" at the posting question: nothing written.
        EXPECT_EQ(rows("HOMECB").size(), 0u);
        TearDown();
        SetUp();
    }
}

// A line corrected in the second reading: the totals beside the posting question are added up
// from the lines as corrected, the figures then posted.
TEST_F(MultipleCashbookTest, PostingQuestionShowsTheTotalsOfTheCorrectedLines) {
    keys(form_keys({{"Rent", "20", "", "40"}, {"Food", "77.30", "", "41"}}, kKeyEsc));
    keys({' '});
    // Second reading: reference, cashbook, date and details kept; the first received retyped.
    keys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
    keys({'2', '5', kKeyEsc, 'y', 'n'});
    std::string asking_row;
    screen.set_on_read([&] {
        if (screen_has("Do you want to post entries ?")) asking_row = screen.row_text(17);
    });
    run_form();
    EXPECT_EQ(asking_row.substr(2, 7), "Totals ");
    EXPECT_EQ(asking_row.substr(18, 28), "  102.30      0.00    102.30") << asking_row;
    std::vector<Row> entries = rows("HOMECB");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].at("NETRECD"), "25.00");
    EXPECT_EQ(entries[1].at("NETRECD"), "77.30");
}

// The second reading corrects a value typed in the first; posting more starts an empty form.
TEST_F(MultipleCashbookTest, SecondReadingCorrectsAndPostingMoreStartsAnEmptyForm) {
    keys(form_keys({{"Wrong", "5", "", "7"}}, kKeyEsc));
    keys({' '});
    // Second reading: reference, cashbook and date kept, the details kept; received retyped.
    keys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
    keys({toolkit::ctrl_key('Y'), '6', '0', kKeyEsc, 'y', 'y'});  // Ctrl-Y blanks the field
    std::string second_form;
    screen.set_on_read([&] {
        if (second_form.empty() && screen_has("Do you want to post more entries ?"))
            second_form = "next";
        else if (second_form == "next")
            second_form = screen.screen();
    });
    keys({kKeyEsc, ' ', kKeyEsc, 'y', 'n'});
    run_form();
    EXPECT_NE(second_form.find("MULTIPLE CASHBOOK ANALYSIS"), std::string::npos) << second_form;
    EXPECT_EQ(second_form.find("Wrong"), std::string::npos) << second_form;
    std::vector<Row> entries = rows("HOMECB");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("NETRECD"), "60.00");
    EXPECT_EQ(entries[0].at("DETAILS"), "Wrong");
}

// A form left with Esc while its date is impossible shows the " Illegal Date: " box and is read
// again from the date field until the date is real, so no impossible date reaches HOMECB; Esc at
// the box abandons the form without posting.
TEST_F(MultipleCashbookTest, AnImpossibleDateIsNeverPosted) {
    struct Case {
        const char* what;
        std::vector<int> at_the_guard;  // from the guard's box to the end
        size_t entries;
        const char* date;
    };
    // The box; back in the form in the date field: a real date, a line, post it.
    std::vector<int> corrected = {'k'};
    append(corrected, field_keys("010324", 6));
    append(corrected, field_keys("Food", 15));
    append(corrected, field_keys("10", 8));
    append(corrected, {kKeyEsc, 'y', 'n'});
    const std::vector<Case> cases = {
        {"corrected", corrected, 1, "20240301"},
        {"abandoned", {kKeyEsc}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> script = field_keys("M1", 6);
        append(script, field_keys("2", 1));
        append(script, field_keys("310224", 6));  // 31/02/24
        // The date field's own box, then Esc ends the first reading with the date impossible;
        // the totals' box; Esc ends the second reading the same way.
        append(script, {'k', kKeyEsc, ' ', kKeyEsc});
        append(script, c.at_the_guard);
        keys(script);
        bool guard_seen = false;
        screen.set_on_read([&] {
            if (screen_has(" Illegal Date: ") && screen_has("31/02/24") &&
                screen_has("Esc leaves without posting"))
                guard_seen = true;
        });
        run_form();
        EXPECT_TRUE(guard_seen);
        EXPECT_EQ(screen.keys_left(), 0u);
        std::vector<Row> entries = rows("HOMECB");
        ASSERT_EQ(entries.size(), c.entries);
        if (c.entries > 0) {
            EXPECT_EQ(entries[0].at("DATE"), c.date);
            EXPECT_EQ(entries[0].at("NETRECD"), "10.00");
        }
        TearDown();
        SetUp();
    }
}

// Through the main menu: a form with an impossible date, abandoned at the guard's box, posts
// nothing and the main menu comes back; a corrected one posts its line.
TEST_F(CashbookTest, TheMainMenusMultipleEntryKeepsTheDateGuard) {
    for (bool correct : {false, true}) {
        SCOPED_TRACE(correct ? "corrected" : "abandoned");
        std::vector<int> script = {'3', kKeyEnter};
        append(script, field_keys("M1", 6));
        append(script, field_keys("2", 1));
        append(script, field_keys("310224", 6));  // 31/02/24
        append(script, {'k', kKeyEsc, ' ', kKeyEsc});
        if (correct) {
            append(script, {'k'});
            append(script, field_keys("010324", 6));
            append(script, field_keys("Food", 15));
            append(script, field_keys("10", 8));
            append(script, {kKeyEsc, 'y', 'n'});
        } else {
            append(script, {kKeyEsc});
        }
        append(script, {'Q', kKeyEnter});
        keys(script);
        bool guard_seen = false;
        screen.set_on_read([&] { guard_seen = guard_seen || screen_has(" Illegal Date: "); });
        EXPECT_EQ(run(), cashbook::CashbookEnd::kQuit);
        EXPECT_TRUE(guard_seen);
        EXPECT_EQ(screen.keys_left(), 0u);
        const std::vector<Row> entries = rows("HOMECB");
        ASSERT_EQ(entries.size(), correct ? 1u : 0u);
        if (correct) {
            EXPECT_EQ(entries[0].at("DATE"), "20240301");
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace cashbook_test
