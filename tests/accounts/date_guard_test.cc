// The impossible-date guard of the two posting forms (cash posting and multiple entry): a form
// left with Esc or Ctrl-Q while its date is not a real one shows the " Illegal Date: " box with
// the date as typed, is read again from its date field, and can be abandoned with Esc at the
// box, which posts nothing and goes back to the main menu.
#include <cstdint>
#include <string>
#include <vector>

#include "accounts/post_cash.h"
#include "accounts/posting.h"
#include "accounts/start.h"
#include "accounts_fixture.h"
#include "support/files.h"
#include "tables/tables.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"

namespace accounts_test {
namespace {

using toolkit::ctrl_key;
using toolkit::kKeyEnter;
using toolkit::kKeyEsc;

void append(std::vector<int>& keys, const std::vector<int>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
}

// What the tests need to know of one posting form.
struct PostingForm {
    const char* name;
    int menu_key;
    // From the first field to the date field: reference "G1" on account 150.
    std::vector<int> head;
    // Ends the form's reading(s) from inside the date field with that key. The multiple entry is
    // read twice: after Esc the totals' box waits for a key, and the second reading starts at
    // the reference.
    std::vector<int> (*leave_with)(int key);
    // From the field after the date to the posting question: details "Food", 10.00 received.
    std::vector<int> rest;
    size_t entries_per_form;
};

std::vector<int> leave_cash_form(int key) {
    return {key};
}

std::vector<int> leave_multiple_entry(int key) {
    if (key == kKeyEsc) return {kKeyEsc, ' ', kKeyEsc};
    return {key, key};
}

std::vector<PostingForm> posting_forms() {
    std::vector<int> cash_head = field_keys("G1", 6);
    append(cash_head, field_keys("001", 3));
    append(cash_head, field_keys("150", 3));
    std::vector<int> cash_rest = field_keys("Food", 15);
    append(cash_rest, field_keys("10", 8));
    append(cash_rest, {kKeyEnter});  // paid left at 0: the form ends

    std::vector<int> multiple_head = field_keys("G1", 6);
    append(multiple_head, field_keys("150", 3));
    std::vector<int> multiple_rest = field_keys("Food", 15);
    append(multiple_rest, field_keys("10", 8));
    append(multiple_rest, {kKeyEsc});

    return {{"cash posting", '3', cash_head, &leave_cash_form, cash_rest, 2},
            {"multiple entry", '4', multiple_head, &leave_multiple_entry, multiple_rest, 1}};
}

// The digits of a date typed through "DD/MM/YY" (Enter after them when they do not fill the
// field), and how the field shows them.
struct TypedDate {
    std::string digits;
    std::string shown;
};

const std::vector<TypedDate> kImpossibleDates = {
    {"310226", "31/02/26"},  // February has no 31st
    {"290225", "29/02/25"},  // not a leap year
    {"311326", "31/13/26"},  // no 13th month
    {"150026", "15/00/26"},  // no month 0
    {"000126", "00/01/26"},  // no day 0
    // Digits left blank (the box's line is shown without its outer blanks).
    {"3101", "31/01/"},      // no year: Enter after the month
    {"31  25", "31/  /25"},  // no month
    {" 10125", "1/01/25"},   // a blank before the day's digit
};

// Keys from the form's first field to the guard's box: the date typed, the field's own box
// closed, the form left with Esc.
std::vector<int> form_to_guard(const PostingForm& form, const std::string& digits) {
    std::vector<int> keys = form.head;
    append(keys, field_keys(digits, 6));
    keys.push_back('k');  // the date field's own " Illegal Date: " box
    append(keys, form.leave_with(kKeyEsc));
    return keys;
}

// The same from the main menu.
std::vector<int> keys_to_guard(const PostingForm& form, const std::string& digits) {
    std::vector<int> keys = {form.menu_key, kKeyEnter};
    append(keys, form_to_guard(form, digits));
    return keys;
}

// The text line of the " Illegal Date: " box on the screen, blanks trimmed; empty when no such
// box is shown.
std::string illegal_date_box_line(const toolkit::MemoryConsole& screen) {
    const std::string title = " Illegal Date: ";
    for (int r = 0; r + 2 < toolkit::kScreenRows; ++r) {
        std::string top = screen.row_text(r);
        size_t at = top.find(title);
        if (at == std::string::npos) continue;
        size_t left = top.rfind('\xC9', at);  // the box's top-left corner
        size_t right = top.find('\xBB', at);  // and its top-right one
        if (left == std::string::npos || right == std::string::npos) return "";
        std::string line = screen.row_text(r + 2).substr(left + 1, right - left - 1);
        size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return line.substr(first, line.find_last_not_of(' ') - first + 1);
    }
    return "";
}

bool every_date_is_real(const std::vector<Row>& entries) {
    for (const Row& entry : entries) {
        std::string date = entry.at("DATE");
        date.resize(8, ' ');
        if (!toolkit::form_date_valid(date.c_str())) return false;
    }
    return true;
}

// The box shows the date as the date field shows it: the same text as the field's own box.
TEST_F(AccountsTest, DateGuardBoxShowsTheDateAsTyped) {
    for (const PostingForm& form : posting_forms()) {
        for (const TypedDate& date : kImpossibleDates) {
            SCOPED_TRACE(std::string(form.name) + " " + date.shown);
            std::vector<std::string> boxes;
            screen.set_on_read([&] {
                std::string line = illegal_date_box_line(screen);
                if (!line.empty()) boxes.push_back(line);
            });
            keys(keys_to_guard(form, date.digits));
            keys({kKeyEsc});
            run();
            ASSERT_EQ(boxes.size(), 2u);  // the field's own box, then the guard's
            EXPECT_EQ(boxes[0], date.shown);
            EXPECT_EQ(boxes[1], date.shown);
            TearDown();
            SetUp();
        }
    }
}

// Any key but Esc at the box reads the form again with the cursor in the date field: a good
// date typed at once is posted, and the fields passed over keep their values.
TEST_F(AccountsTest, DateGuardReadsTheFormAgainFromTheDateField) {
    for (const PostingForm& form : posting_forms()) {
        for (int box_key : {kKeyEnter, int{'y'}, int{'n'}, int{' '}, toolkit::kKeyPgDn}) {
            SCOPED_TRACE(std::string(form.name) + " " + std::to_string(box_key));
            int reads = 0;
            int guard_read = -1;
            int cursor_row = -1, cursor_col = -1;
            int date_row = -1, date_col = -1;
            screen.set_on_read([&] {
                ++reads;
                // The guard's box, told from the field's own by its second line.
                if (guard_read < 0 && !illegal_date_box_line(screen).empty() &&
                    screen_has("Esc leaves without posting")) {
                    guard_read = reads;
                }
                if (guard_read > 0 && reads == guard_read + 1) {
                    cursor_row = screen.cursor_row();
                    cursor_col = screen.cursor_col();
                    for (int r = 0; r < toolkit::kScreenRows; ++r) {
                        size_t at = screen.row_text(r).find("31/02/26");
                        if (at == std::string::npos) continue;
                        date_row = r;
                        date_col = static_cast<int>(at);
                    }
                }
            });
            keys(keys_to_guard(form, "310226"));
            keys({box_key});
            keys(field_keys("010326", 6));
            keys(form.rest);
            keys({'y', 'n'});
            run();
            EXPECT_EQ(screen.keys_left(), 0u);
            ASSERT_GT(guard_read, 0);
            EXPECT_GE(date_row, 0);
            EXPECT_EQ(cursor_row, date_row);
            EXPECT_EQ(cursor_col, date_col);
            std::vector<Row> entries = rows("HOMEACC2");
            ASSERT_EQ(entries.size(), form.entries_per_form);
            for (const Row& entry : entries) {
                EXPECT_EQ(entry.at("DATE"), "20260301");
                EXPECT_EQ(entry.at("REF"), "G1");
                EXPECT_EQ(entry.at("DETAILS"), "Food");
            }
            EXPECT_EQ(entries[0].at("ACC_NO"), "150");
            EXPECT_EQ(check(), 0);
            TearDown();
            SetUp();
        }
    }
}

// Esc at the box, however the form came to it, posts nothing, leaves the entries table as it was
// and goes straight back to the main menu (no question about posting more).
TEST_F(AccountsTest, EscAtTheDateGuardAbandonsTheForm) {
    struct Route {
        const char* name;
        std::vector<int> (*after_first_box)(const PostingForm& form);
        std::string last_box_line;
    };
    const std::vector<Route> routes = {
        {"Esc at the first box", [](const PostingForm&) { return std::vector<int>{kKeyEsc}; },
         "31/02/26"},
        {"read again, left with Esc, then Esc",
         [](const PostingForm&) {
             return std::vector<int>{kKeyEnter, kKeyEsc, kKeyEsc};
         },
         "31/02/26"},
        {"read again, left with Ctrl-Q, then Esc",
         [](const PostingForm&) {
             return std::vector<int>{'n', ctrl_key('Q'), kKeyEsc};
         },
         "31/02/26"},
        {"another impossible date typed, then Esc",
         [](const PostingForm& form) {
             std::vector<int> keys = {kKeyEnter};
             append(keys, field_keys("311326", 6));
             keys.push_back('k');
             append(keys, form.leave_with(kKeyEsc));  // from the reference in the multiple entry
             keys.push_back(kKeyEsc);
             return keys;
         },
         "31/13/26"},
    };
    for (const PostingForm& form : posting_forms()) {
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(form.name) + ": " + route.name);
            add_records("HOMEACC2", {{{"REF", "OLD"}, {"ACC_NO", "5"}, {"DATE", "20260101"}}});
            const std::string table = dir_ + "/HOMEACC2.DBF";
            std::vector<uint8_t> before = test_support::file_bytes(table);
            size_t records_before = rows("HOMEACC2").size();

            std::vector<int> all = keys_to_guard(form, "310226");
            append(all, route.after_first_box(form));
            std::string last_box;
            std::string after_abandon;
            bool asked = false;
            screen.set_on_read([&] {
                if (screen.keys_left() == 0 && after_abandon.empty()) {
                    after_abandon = screen.screen();
                } else if (screen.keys_left() == 1) {
                    last_box = illegal_date_box_line(screen);
                }
                if (screen_has("Do you want to post")) asked = true;
            });
            keys(all);
            int underflows_before = screen.underflows();
            EXPECT_EQ(run(), accounts::AccountsEnd::kEscape);
            // The only key taken from the empty queue is the Esc that left the main menu.
            EXPECT_EQ(screen.underflows() - underflows_before, 1);
            EXPECT_EQ(last_box, route.last_box_line);
            EXPECT_FALSE(asked);
            EXPECT_NE(after_abandon.find("3 POST CASH TO LEDGERS"), std::string::npos)
                << after_abandon;
            EXPECT_EQ(after_abandon.find("Illegal Date"), std::string::npos) << after_abandon;
            EXPECT_EQ(rows("HOMEACC2").size(), records_before);
            EXPECT_TRUE(test_support::file_bytes(table) == before);
            TearDown();
            SetUp();
        }
    }
}

// Whatever the user does with an impossible date, none reaches the entries table, and every
// path ends (the queue running dry gives Esc for ever, as a user hammering Esc would).
TEST_F(AccountsTest, AnImpossibleDateNeverReachesTheEntriesTable) {
    struct Path {
        const char* name;
        std::vector<int> (*after_first_box)(const PostingForm& form);
        size_t forms_posted;
    };
    const std::vector<Path> paths = {
        {"nothing but Esc", [](const PostingForm&) { return std::vector<int>{}; }, 0},
        {"Ctrl-Q again and again",
         [](const PostingForm&) {
             return std::vector<int>{' ', ctrl_key('Q'), ' ', ctrl_key('Q'), ' ', ctrl_key('Q')};
         },
         0},
        {"Enter in the date field, then Esc",
         [](const PostingForm&) {
             return std::vector<int>{kKeyEnter, kKeyEnter, 'k', kKeyEsc};
         },
         0},
        {"Up out of the date field, then Esc",
         [](const PostingForm&) {
             return std::vector<int>{kKeyEnter, toolkit::kKeyUp, 'k'};
         },
         0},
        {"PgDn in the date field, then Esc",
         [](const PostingForm&) {
             return std::vector<int>{kKeyEnter, toolkit::kKeyPgDn, 'k'};
         },
         0},
        {"blanked, then posted",
         [](const PostingForm& form) {
             std::vector<int> keys = {kKeyEnter, ' ', ' ', ' ', ' ', ' ', ' '};
             append(keys, form.rest);
             append(keys, {'y', 'n'});
             return keys;
         },
         1},
        {"mended, posted, then a second form left impossible",
         [](const PostingForm& form) {
             std::vector<int> keys = {kKeyEnter};
             append(keys, field_keys("280226", 6));
             append(keys, form.rest);
             append(keys, {'y', 'y'});
             append(keys, form_to_guard(form, "310426"));  // April has 30 days
             return keys;
         },
         1},
    };
    for (const PostingForm& form : posting_forms()) {
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(form.name) + ": " + path.name);
            keys(keys_to_guard(form, "310226"));
            keys(path.after_first_box(form));
            run();
            std::vector<Row> entries = rows("HOMEACC2");
            EXPECT_EQ(entries.size(), path.forms_posted * form.entries_per_form);
            EXPECT_TRUE(every_date_is_real(entries));
            EXPECT_EQ(check(), 0);
            TearDown();
            SetUp();
        }
    }
}

// The last line of defence: an entry whose date is not a real one is never appended.
TEST_F(AccountsTest, AnEntryWithAnImpossibleDateIsNotAppended) {
    struct Case {
        const char* date;
        bool appended;
    };
    accounts::accounts_start();
    ASSERT_GE(table_use("HOMEACC2"), 0);
    size_t expected = 0;
    for (Case c : std::vector<Case>{{"20260231", false},
                                    {"20261301", false},
                                    {"20250229", false},
                                    {"20260100", false},
                                    {"    0131", false},
                                    {"2025  31", false},
                                    {"20240229", true},
                                    {"        ", true},
                                    {"20261231", true}}) {
        SCOPED_TRACE(c.date);
        bool appended = accounts::append_new_entry({"R", 1, c.date, "Details", 1, 0, 880});
        EXPECT_EQ(appended, c.appended);
        if (c.appended) ++expected;
        EXPECT_EQ(table_reccount(), static_cast<int32_t>(expected));
    }
}

}  // namespace
}  // namespace accounts_test
