// The multiple cashbook analysis form, its totals and its posting.
#include "cashbook/multiple_cashbook.h"

#include <vector>

#include "books/name_lookup.h"
#include "books/posting_questions.h"
#include "books/screen_lines.h"
#include "cashbook/posting.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace cashbook {

namespace {

// The form's fields are bound to the addresses of these members, and post_lines, which takes no
// arguments, reads them after the form was filled in. The object must therefore outlive every
// function that defines or reads the form.
MultipleCashbookValues values;

// The row between the two rules that write_notes draws at 15 and 17. The "Totals" label there has
// its own literal 16, so both must move together.
constexpr int kTotalsRow = 16;
constexpr const char* kDatePicture = "DD/MM/YY";

// Sums every line, including those post_lines will leave out. Received 10.00 and 5.00 against paid
// 4.50 shows 15.00, 4.50 and a difference of 10.50; the difference is negative when more was paid.
// It writes into the current window, so the form must be selected.
void add_up_columns() {
    values.received_total = 0;
    values.paid_total = 0;
    for (const MultipleCashbookLine& line : values.lines) {
        values.received_total += line.received;
        values.paid_total += line.paid;
    }
    values.difference = values.received_total - values.paid_total;
    toolkit::window_write_double(kTotalsRow, 17, values.received_total, 8, 2);
    toolkit::window_write_double(kTotalsRow, 27, values.paid_total, 8, 2);
    toolkit::window_write_double(kTotalsRow, 37, values.difference, 8, 2);
}

// The lines that carry an amount, appended as one unit: all of them land or none.
void post_lines() {
    std::vector<NewCashbookEntry> entries;
    for (const MultipleCashbookLine& line : values.lines) {
        // Details or an analysis number without an amount make no entry.
        if (!cashbook_line_is_posted(line)) continue;
        entries.push_back({values.reference, values.cashbook_no, values.date, line.details,
                           line.received, line.paid, line.analysis});
    }
    if (!entries.empty()) append_cashbook_entries(entries.data(), int(entries.size()));
}

// The head of the form: reference, cashbook number and date on row 1. Returns the date field.
int define_head() {
    toolkit::window_write(1, 1, "Reference           ");
    toolkit::get_char(1, 20, values.reference);
    toolkit::get_picture("XXXXXX");
    toolkit::window_write(1, 30, "Cashbook Number");
    toolkit::get_long(1, 50, &values.cashbook_no);
    toolkit::get_width(1, 1);
    toolkit::window_write(1, 60, "Date");
    toolkit::get_date(1, 67, values.date);
    toolkit::get_picture(kDatePicture);
    // The date must stay the last field defined here, because this number is what
    // multiple_cashbook hands to date_guard as the date field.
    return toolkit::form_last_field();
}

// The ten lines on rows 5 to 14 under their headings.
void define_lines() {
    toolkit::window_write(3, 1, "Details         Received    Paid    Analysis No");
    toolkit::window_write(4, 1, "--------------- --------  --------  --");
    for (int n = 0; n < kMultipleCashbookLines; ++n) {
        // A reference, not a copy: the fields must write into values itself. Rows run from 5 (n =
        // 0) to 14 (n = 9), and an eleventh line would hit the rule on row 15.
        MultipleCashbookLine& line = values.lines[n];
        const int row = 5 + n;
        toolkit::get_char(row, 1, line.details);
        toolkit::get_picture("XXXXXXXXXXXXXXX");
        toolkit::get_double(row, 17, &line.received);
        toolkit::get_double(row, 27, &line.paid);
        toolkit::get_int(row, 37, &line.analysis);
        toolkit::get_width(2, 2);
    }
}

void write_notes() {
    toolkit::window_write(15, 1, "--------------- --------  --------  ");
    toolkit::window_write(16, 1, "Totals ");
    toolkit::window_write(17, 1, "--------------- --------  --------  ");
    toolkit::window_write(18, 1, "NB Press return to enter 0 defaults");
    toolkit::window_write(19, 1,
                          "Ctrl Home Move to first Entry area . Ctrl End Move to last entry area");
    toolkit::window_write(20, 1, "Press ESC to finish & Addup Columns.You can then modify entries");
    toolkit::window_write(21, 1, "before posting transactions or not!");
}

}  // namespace

MultipleCashbookValues& multiple_cashbook_values() {
    return values;
}

// Assigns into the same object, so its address stays valid for the fields. The blank lengths 6, 8
// and 15 match the pictures of reference, date and details.
void multiple_cashbook_reset() {
    values = MultipleCashbookValues{};
    books::blank_text(values.reference, 6);
    books::blank_text(values.date, 8);
    for (MultipleCashbookLine& line : values.lines) books::blank_text(line.details, 15);
}

// The sum decides: 0 received and 12.50 paid is posted, while a sum of zero or less is not.
bool cashbook_line_is_posted(const MultipleCashbookLine& line) {
    return line.received + line.paid > 0;
}

// Each round starts with a blank form. A negative result means the form is already closed, so the
// test must come before post_cashbook_entries.
void multiple_cashbook_screen() {
    table_use("HOMECB");
    index_use("HOMIND3");
    index_use("HOMIND4");
    index_use("HOMIND2");
    toolkit::browse_set_hook(&books::empty_hook);
    for (;;) {
        const int form = multiple_cashbook();
        if (form < 0 || !post_cashbook_entries(form)) return;
    }
}

int multiple_cashbook() {
    multiple_cashbook_reset();
    const int form = books::layout_window(1, 0, 24, 78, " MULTIPLE CASHBOOK ANALYSIS ", 7);
    const int date_field = define_head();
    define_lines();
    write_notes();

    // Leaving the first read by another key skips the totals and goes straight to the second read.
    if (toolkit::form_read() == toolkit::kKeyEsc) {
        add_up_columns();
        toolkit::message_box("Modify entries & press ESC to finish", "Press key to continue",
                             nullptr);
        // Makes the form current again after the message box, for the second read.
        toolkit::window_select(form);
    }
    // The second read lets the user correct any value; the totals are not added up again.
    toolkit::form_read();
    // On refusal the form is closed here, since the caller gets -1 and no window to close. On
    // success it stays open for the posting questions.
    if (!books::date_guard(values.date, kDatePicture, date_field)) {
        books::close_form(form);
        return -1;
    }
    return form;
}

bool post_cashbook_entries(int form_window) {
    return books::ask_to_post(form_window, "Do you want to post entries ?",
                              "Do you want to post more entries ?", &post_lines);
}

}  // namespace cashbook
