// The multiple entry form: totals, the second reading and which lines are posted.
#include "accounts/multiple_entry.h"

#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "toolkit/keys.h"

namespace accounts_test {
namespace {

struct Line {
    std::string details, receivable, payable, analysis;
};

// Keys from the main menu through the head and the lines given (later lines left empty); the
// first reading then ends with end_key.
std::vector<int> form_keys(const std::vector<Line>& lines, int end_key) {
    std::vector<int> keys = {'4', toolkit::kKeyEnter};
    auto add = [&keys](const std::string& text, int length) {
        std::vector<int> more = field_keys(text, length);
        keys.insert(keys.end(), more.begin(), more.end());
    };
    add("M1", 6);
    add("150", 3);
    add("010224", 6);
    for (const Line& line : lines) {
        add(line.details, 15);
        add(line.receivable, 8);
        add(line.payable, 8);
        add(line.analysis.empty() ? "" : std::string(3 - line.analysis.size(), '0') + line.analysis,
            3);
    }
    keys.push_back(end_key);
    return keys;
}

TEST_F(AccountsTest, LinesWithAmountsArePostedInOrderAndOthersSkipped) {
    const std::vector<Line> lines = {
        {"Rent", "", "300", "400"},    {"Nothing", "", "", "401"},  // no amounts: skipped
        {"Refund", "-10", "", "402"},   // adds up to less than 0: skipped
        {"Mixed", "-10", "15", "403"},  // adds up to 5: posted as entered
        {"Square", "5", "-5", "404"},   // adds up to 0: skipped
        {"Sales", "99.9", "", "405"},
    };
    keys(form_keys(lines, toolkit::kKeyEsc));
    keys({' ', toolkit::kKeyEsc, 'y', 'n'});
    run();
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 3u);
    const char* details[] = {"Rent", "Mixed", "Sales"};
    const char* recd[] = {"0.00", "-10.00", "99.90"};
    const char* paid[] = {"300.00", "15.00", "0.00"};
    const char* nominal[] = {"400", "403", "405"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].at("DETAILS"), details[i]);
        EXPECT_EQ(entries[i].at("NETRECD"), recd[i]);
        EXPECT_EQ(entries[i].at("NETPAID"), paid[i]);
        EXPECT_EQ(entries[i].at("NL_NO"), nominal[i]);
        EXPECT_EQ(entries[i].at("REF"), "M1");
        EXPECT_EQ(entries[i].at("ACC_NO"), "150");
        EXPECT_EQ(entries[i].at("DATE"), "20240201");
        EXPECT_EQ(entries[i].at("REC"), "0");
        EXPECT_EQ(entries[i].at("deleted"), "0");
    }
    EXPECT_EQ(check(), 0);
}

TEST_F(AccountsTest, TenLinesGiveTenEntries) {
    std::vector<Line> lines;
    for (int n = 1; n <= 10; ++n)
        lines.push_back(
            {"Line " + std::to_string(n), std::to_string(n), "", std::to_string(800 + n)});
    // The first reading ends with Enter on the last field: no totals, straight to the second.
    keys(form_keys(lines, toolkit::kKeyEnter));
    keys({toolkit::kKeyEsc, 'y', 'n'});
    run();
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 10u);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(entries[n - 1].at("DETAILS"), "Line " + std::to_string(n));
        EXPECT_EQ(entries[n - 1].at("NL_NO"), std::to_string(800 + n));
    }
}

// Between the readings the totals appear only when the first one ends with Esc; at the posting
// question they are always there. The difference may be negative.
TEST_F(AccountsTest, TotalsAreShownBetweenTheReadingsOnlyAfterEscape) {
    const std::vector<Line> lines = {{"A", "10", "", "1"}, {"B", "", "25.5", "2"}};
    const std::string totals = "   10.00     25.50    -15.50";
    for (int end_key : {toolkit::kKeyEsc, toolkit::kKeyPgDn}) {
        SCOPED_TRACE(end_key);
        const std::vector<int> first_reading = form_keys(lines, end_key);
        const int second_reading_starts =
            static_cast<int>(first_reading.size()) + (end_key == toolkit::kKeyEsc ? 1 : 0);
        std::string between_row;
        std::string asking_row;
        bool box_seen = false;
        screen.set_on_read([&] {
            if (screen_has("Modify entries & press ESC to finish")) box_seen = true;
            if (screen.keys_read() == second_reading_starts) between_row = screen.row_text(17);
            if (screen_has("Do you want to post entries ?")) asking_row = screen.row_text(17);
        });
        keys(first_reading);
        if (end_key == toolkit::kKeyEsc) keys({' '});
        keys({toolkit::kKeyEsc, 'n', 'n'});
        run();
        EXPECT_EQ(screen.keys_left(), 0u);
        ASSERT_NE(asking_row.find("Totals"), std::string::npos) << asking_row;
        // "Totals " is at column 1 of the window, the totals at columns 17, 27 and 37.
        const size_t column_one = asking_row.find("Totals") - 1;
        EXPECT_EQ(asking_row.substr(column_one + 17, 28), totals) << asking_row;
        EXPECT_EQ(box_seen, end_key == toolkit::kKeyEsc);
        if (end_key == toolkit::kKeyEsc) {
            EXPECT_EQ(between_row.substr(column_one + 17, 28), totals) << between_row;
        } else {
            EXPECT_EQ(between_row.find("10.00"), std::string::npos) << between_row;
        }
        // "n" at the posting question: nothing written.
        EXPECT_EQ(rows("HOMEACC2").size(), 0u);
        TearDown();
        SetUp();
    }
}

// A line corrected in the second reading: the totals beside the posting question are added up
// from the lines as corrected, the figures then posted.
TEST_F(AccountsTest, PostingQuestionShowsTheTotalsOfTheCorrectedLines) {
    keys(form_keys({{"Rent", "20", "", "400"}, {"Food", "77.30", "", "401"}}, toolkit::kKeyEsc));
    keys({' '});
    // Second reading: reference, account, date and details kept; the first receivable retyped.
    keys({toolkit::kKeyEnter, toolkit::kKeyEnter, toolkit::kKeyEnter, toolkit::kKeyEnter});
    keys({'2', '5', toolkit::kKeyEsc, 'y', 'n'});
    std::string asking_row;
    screen.set_on_read([&] {
        if (screen_has("Do you want to post entries ?")) asking_row = screen.row_text(17);
    });
    run();
    ASSERT_NE(asking_row.find("Totals"), std::string::npos) << asking_row;
    const size_t column_one = asking_row.find("Totals") - 1;
    EXPECT_EQ(asking_row.substr(column_one + 17, 28), "  102.30      0.00    102.30") << asking_row;
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].at("NETRECD"), "25.00");
    EXPECT_EQ(entries[1].at("NETRECD"), "77.30");
}

// The second reading corrects a value typed in the first.
TEST_F(AccountsTest, SecondReadingCorrectsBeforePosting) {
    keys(form_keys({{"Wrong", "5", "", "7"}}, toolkit::kKeyEsc));
    keys({' '});
    // Second reading: reference, account and date kept; the first line's receivable retyped.
    keys({toolkit::kKeyEnter, toolkit::kKeyEnter, toolkit::kKeyEnter, toolkit::kKeyEnter});
    keys(
        {toolkit::ctrl_key('Y'), '6', '0', toolkit::kKeyEsc, 'y', 'n'});  // Ctrl-Y blanks the field
    run();
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("NETRECD"), "60.00");
    EXPECT_EQ(entries[0].at("DETAILS"), "Wrong");
}

// A form whose readings end with Esc after the " Illegal Date: " box is read again from its date
// field until its date is real, so no impossible date reaches the entries table.
TEST_F(AccountsTest, AnImpossibleDateIsNeverPostedFromTheMultipleEntry) {
    keys({'4', toolkit::kKeyEnter});
    keys(field_keys("M1", 6));
    keys(field_keys("150", 3));
    keys(field_keys("310224", 6));       // 31/02/24
    keys({'k', toolkit::kKeyEsc, 'k'});  // the field's box, Esc, the totals' box
    keys({toolkit::kKeyEsc});            // the second reading ends with the date still impossible
    keys({'k'});                         // the box shown before the questions
    keys(field_keys("010324", 6));       // back in the form, in the date field
    keys(field_keys("Food", 15));
    keys(field_keys("10", 8));
    keys({toolkit::kKeyEsc, 'y', 'n'});
    run();
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("DATE"), "20240301");
    EXPECT_EQ(entries[0].at("NETRECD"), "10.00");
}

TEST_F(AccountsTest, PostingMoreStartsAnEmptyForm) {
    keys(form_keys({{"First", "1", "", "1"}}, toolkit::kKeyEsc));
    keys({' ', toolkit::kKeyEsc, 'y', 'y'});
    std::string second_form;
    int reads = 0;
    int before_second =
        static_cast<int>(form_keys({{"First", "1", "", "1"}}, toolkit::kKeyEsc).size()) +
        toolkit::ctrl_key('D');
    screen.set_on_read([&] {
        if (reads++ == before_second) second_form = screen.screen();
    });
    keys({toolkit::kKeyEsc, ' ', toolkit::kKeyEsc, 'y', 'n'});
    run();
    EXPECT_NE(second_form.find("MULTIPLE ENTRY ANALYSIS"), std::string::npos);
    EXPECT_EQ(second_form.find("First"), std::string::npos) << second_form;
    EXPECT_EQ(rows("HOMEACC2").size(), 1u);
}

}  // namespace
}  // namespace accounts_test
