// The multiple entry analysis form, its totals and its posting.
#include "accounts/multiple_entry.h"

#include <cstring>

#include "accounts/entry_screens.h"
#include "accounts/screen_lines.h"
#include "accounts/start.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/form.h"
#include "toolkit/window.h"

namespace accounts {

namespace {

MultipleEntryValues values;

constexpr int kTotalsRow = 16;

bool answered_no(int key) {
    return key == 'n' || key == 'N';
}

void blank_text(char* text, int width) {
    std::memset(text, ' ', static_cast<size_t>(width));
    text[width] = 0;
}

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

void post_line(const MultipleEntryLine& line) {
    const AccountsRefs& r = refs();
    record_blank();
    field_assign_str(r.ref, values.reference);
    field_assign_int(r.acc_no, values.account);
    field_assign_str(r.date, values.date);
    field_assign_str(r.details, line.details);
    field_assign_double(r.netrecd, line.receivable);
    field_assign_double(r.netpaid, line.payable);
    field_assign_int(r.nl_no, line.analysis);
    field_assign_int(r.rec, 0);
    table_append();
}

}  // namespace

MultipleEntryValues& multiple_entry_values() {
    return values;
}

void multiple_entry_reset() {
    values = MultipleEntryValues{};
    blank_text(values.reference, 6);
    blank_text(values.date, 8);
    for (MultipleEntryLine& line : values.lines) blank_text(line.details, 15);
}

bool line_is_posted(const MultipleEntryLine& line) {
    return line.receivable + line.payable > 0;
}

void multiple_entry_screen() {
    table_use("HOMEACC2");
    index_use("HACC2");
    index_use("HACC4");
    index_use("HACC3");
    toolkit::browse_set_hook(&empty_hook);
    for (;;) {
        int form = multiple_entry();
        if (!post_entries(form)) return;
    }
}

int multiple_entry() {
    multiple_entry_reset();
    int form = layout_window(1, 0, 24, 78, " MULTIPLE ENTRY ANALYSIS ", 7);

    toolkit::window_write(1, 1, "Reference           ");
    toolkit::get_char(1, 20, values.reference);
    toolkit::get_picture("XXXXXX");
    toolkit::window_write(1, 30, "Account/Cashbook Number");
    toolkit::get_long(1, 55, &values.account);
    toolkit::get_width(3, 3);
    toolkit::window_write(2, 1, "Date");
    toolkit::get_date(2, 10, values.date);
    toolkit::get_picture("DD/MM/YY");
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
    return form;
}

bool post_entries(int form_window) {
    int key = toolkit::message_box("Do you want to post entries ?", "",
                                   "Yes or No? Enter Y  or N ! ", nullptr);
    if (!answered_no(key)) {
        for (const MultipleEntryLine& line : values.lines) {
            if (line_is_posted(line)) post_line(line);
        }
        toolkit::window_select(form_window);
        toolkit::form_release(1);
    }
    key = toolkit::message_box("Do you want to post more entries ?", "",
                               "Yes or No? Enter Y or N !", nullptr);
    toolkit::window_select(form_window);
    bool more = !answered_no(key);
    if (!more) toolkit::form_release(1);
    toolkit::window_deactivate(form_window);
    toolkit::window_close(form_window);
    return more;
}

}  // namespace accounts
