// The multiple entry analysis form, its totals and its posting.
#include "accounts/multiple_entry.h"

#include <vector>

#include "accounts/entry_screens.h"
#include "accounts/posting.h"
#include "accounts/start.h"
#include "books/name_lookup.h"
#include "books/posting_questions.h"
#include "books/screen_lines.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

MultipleEntryValues values;

constexpr int kTotalsRow = 16;
constexpr const char* kDatePicture = "DD/MM/YY";

void add_up_columns() {
    values.receivable_total = 0;
    values.payable_total = 0;
    for (const MultipleEntryLine& line : values.lines) {
        values.receivable_total += line.receivable;
        values.payable_total += line.payable;
    }
    values.difference = values.receivable_total - values.payable_total;
    toolkit::window_write_double(kTotalsRow, 17, values.receivable_total, 8, 2);
    toolkit::window_write_double(kTotalsRow, 27, values.payable_total, 8, 2);
    toolkit::window_write_double(kTotalsRow, 37, values.difference, 8, 2);
}

// The lines that carry an amount, appended as one unit: all of them land or none.
void post_lines() {
    std::vector<NewEntry> entries;
    for (const MultipleEntryLine& line : values.lines) {
        if (!line_is_posted(line)) continue;
        entries.push_back({values.reference, values.account, values.date, line.details,
                           line.receivable, line.payable, line.analysis});
    }
    if (!entries.empty()) append_new_entries(entries.data(), int(entries.size()));
}

}  // namespace

MultipleEntryValues& multiple_entry_values() {
    return values;
}

void multiple_entry_reset() {
    values = MultipleEntryValues{};
    books::blank_text(values.reference, 6);
    books::blank_text(values.date, 8);
    for (MultipleEntryLine& line : values.lines) books::blank_text(line.details, 15);
}

bool line_is_posted(const MultipleEntryLine& line) {
    return line.receivable + line.payable > 0;
}

void multiple_entry_screen() {
    table_use("HOMEACC2");
    index_use("HACC2");
    index_use("HACC4");
    index_use("HACC3");
    toolkit::browse_set_hook(&books::empty_hook);
    for (;;) {
        int form = multiple_entry();
        if (form < 0 || !post_entries(form)) return;
    }
}

int multiple_entry() {
    multiple_entry_reset();
    int form = books::layout_window(1, 0, 24, 78, " MULTIPLE ENTRY ANALYSIS ", 7);

    toolkit::window_write(1, 1, "Reference           ");
    toolkit::get_char(1, 20, values.reference);
    toolkit::get_picture("XXXXXX");
    toolkit::window_write(1, 30, "Account/Cashbook Number");
    toolkit::get_long(1, 55, &values.account);
    toolkit::get_width(3, 3);
    toolkit::window_write(2, 1, "Date");
    toolkit::get_date(2, 10, values.date);
    toolkit::get_picture(kDatePicture);
    const int date_field = toolkit::form_last_field();
    toolkit::window_write(3, 1, "Details         Receivable Payable Analysis No");
    toolkit::window_write(4, 1, "--------------- --------  --------  ---");
    for (int n = 0; n < kMultipleEntryLines; ++n) {
        MultipleEntryLine& line = values.lines[n];
        int row = 5 + n;
        toolkit::get_char(row, 1, line.details);
        toolkit::get_picture("XXXXXXXXXXXXXXX");
        toolkit::get_double(row, 17, &line.receivable);
        toolkit::get_double(row, 27, &line.payable);
        toolkit::get_int(row, 37, &line.analysis);
        toolkit::get_width(3, 3);
    }
    toolkit::window_write(15, 1, "--------------- --------  --------  ");
    toolkit::window_write(16, 1, "Totals ");
    toolkit::window_write(17, 1, "--------------- --------  --------  ");
    toolkit::window_write(18, 1, "NB Press return to enter 0 defaults");
    toolkit::window_write(19, 1,
                          "Ctrl Home Move to first Entry area . Ctrl End Move to last entry area");
    toolkit::window_write(20, 1, "Press ESC to finish & Addup Columns.You can then modify entries");
    toolkit::window_write(21, 1, "before posting transactions or not!");

    if (toolkit::form_read() == toolkit::kKeyEsc) {
        add_up_columns();
        toolkit::message_box("Modify entries & press ESC to finish", "Press key to continue",
                             nullptr);
        toolkit::window_select(form);
    }
    // The second read lets the user correct any value; the totals are not added up again.
    toolkit::form_read();
    if (!books::date_guard(values.date, kDatePicture, date_field)) {
        books::close_form(form);
        return -1;
    }
    return form;
}

bool post_entries(int form_window) {
    return books::ask_to_post(form_window, "Do you want to post entries ?",
                              "Do you want to post more entries ?", &post_lines);
}

}  // namespace accounts
