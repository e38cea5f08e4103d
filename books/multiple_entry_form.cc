// The multiple entry form, its totals and its two reads.
#include "books/multiple_entry_form.h"

#include <vector>

#include "books/entry_posting.h"
#include "books/posting_questions.h"
#include "books/screen_lines.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace books {

namespace {

// Takes a ten-line form from blank values to appended entries. The fields are bound to addresses
// inside the caller's MultipleEntryValues, so that object carries the typed text, the totals and
// the data to post, and must stay in place throughout. multiple_entry_read comes first and returns
// the window, or -1 when there is none left to ask in; multiple_entry_ask_to_post takes that
// window and calls the given post function, and multiple_entry_post_lines turns the values into
// entries.
constexpr int kFirstLineRow = 5;
constexpr int kTotalsRow = 16;
constexpr const char* kDatePicture = "DD/MM/YY";

// Reference, book number and date. Returns the date field.
int define_head(MultipleEntryValues& values, const MultipleEntryLayout& layout) {
    toolkit::window_write(1, 1, "Reference           ");
    toolkit::get_char(1, 20, values.reference);
    toolkit::get_picture("XXXXXX");
    toolkit::window_write(layout.book_label_at.row, layout.book_label_at.col, layout.book_label);
    toolkit::get_long(layout.book_at.row, layout.book_at.col, &values.book);
    toolkit::get_width(layout.book_width, layout.book_width);
    toolkit::window_write(layout.date_label_at.row, layout.date_label_at.col, "Date");
    toolkit::get_date(layout.date_at.row, layout.date_at.col, values.date);
    toolkit::get_picture(kDatePicture);
    // Taken while the date is still the newest field: once define_lines has added its own, the
    // last field would be an analysis number, and the date guard would get the wrong one.
    return toolkit::form_last_field();
}

void define_lines(MultipleEntryValues& values, const MultipleEntryLayout& layout) {
    toolkit::window_write(3, 1, layout.column_headings);
    toolkit::window_write(4, 1, layout.column_rule);
    for (int n = 0; n < kMultipleEntryLines; ++n) {
        MultipleEntryLine& line = values.lines[n];
        // Ten lines fill rows 5 to 14, just above the rule on row 15 and the totals on row 16; an
        // eleventh would overwrite the rule.
        const int row = kFirstLineRow + n;
        toolkit::get_char(row, 1, line.details);
        toolkit::get_picture("XXXXXXXXXXXXXXX");
        toolkit::get_double(row, 17, &line.received);
        toolkit::get_double(row, 27, &line.paid);
        toolkit::get_int(row, 37, &line.analysis);
        toolkit::get_width(layout.analysis_width, layout.analysis_width);
    }
}

void write_notes() {
    toolkit::window_write(15, 1, "--------------- --------  --------  ");
    toolkit::window_write(kTotalsRow, 1, "Totals ");
    toolkit::window_write(17, 1, "--------------- --------  --------  ");
    toolkit::window_write(18, 1, "NB Press return to enter 0 defaults");
    toolkit::window_write(19, 1,
                          "Ctrl Home Move to first Entry area . Ctrl End Move to last entry area");
    toolkit::window_write(20, 1, "Press ESC to finish & Addup Columns.You can then modify entries");
    toolkit::window_write(21, 1, "before posting transactions or not!");
}

void add_up_columns(MultipleEntryValues& values) {
    // Starts from zero because it can run twice for one form. Receipts of 10.00 and 5.50 with one
    // payment of 4.00 show 15.50, 4.00 and a difference of 11.50.
    values.received_total = 0;
    values.paid_total = 0;
    for (const MultipleEntryLine& line : values.lines) {
        values.received_total += line.received;
        values.paid_total += line.paid;
    }
    values.difference = values.received_total - values.paid_total;
    toolkit::window_write_double(kTotalsRow, 17, values.received_total, 8, 2);
    toolkit::window_write_double(kTotalsRow, 27, values.paid_total, 8, 2);
    toolkit::window_write_double(kTotalsRow, 37, values.difference, 8, 2);
}

}  // namespace

void multiple_entry_blank(MultipleEntryValues& values) {
    // The reset comes first, since it zeroes the text arrays too and would wipe the blanks. Each
    // length below is one less than its array, which keeps the last byte as the NUL.
    values = MultipleEntryValues{};
    blank_text(values.reference, 6);
    blank_text(values.date, 8);
    for (MultipleEntryLine& line : values.lines) blank_text(line.details, 15);
}

bool multiple_entry_line_posted(const MultipleEntryLine& line) {
    // Received 10 with paid -4 gives 6 and is posted; received 5 with paid -5 gives 0 and is
    // skipped, as is an untouched line.
    return line.received + line.paid > 0;
}

int multiple_entry_read(MultipleEntryValues& values, const MultipleEntryLayout& layout) {
    multiple_entry_blank(values);
    const int form = layout_window(1, 0, 24, 78, layout.title, 7);
    const int date_field = define_head(values, layout);
    define_lines(values, layout);
    write_notes();

    // A first read ended by another key skips the interim totals and the box, but the second read
    // still follows.
    if (toolkit::form_read() == toolkit::kKeyEsc) {
        add_up_columns(values);
        toolkit::message_box("Modify entries & press ESC to finish", "Press key to continue",
                             nullptr);
        // The form is made current again after the box, so that the second read and the final
        // totals go to its window.
        toolkit::window_select(form);
    }
    // The second read lets the user correct any value.
    toolkit::form_read();
    if (!date_guard(values.date, kDatePicture, date_field)) {
        close_form(form);
        return -1;
    }
    // Added up again from the lines as corrected, so that the totals shown beside the posting
    // question are those of the entries it posts.
    add_up_columns(values);
    return form;
}

bool multiple_entry_ask_to_post(int form_window, void (*post)()) {
    return ask_to_post(form_window, "Do you want to post entries ?",
                       "Do you want to post more entries ?", post);
}

void multiple_entry_post_lines(const MultipleEntryValues& values, const EntryFields& fields) {
    std::vector<NewEntry> entries;
    for (const MultipleEntryLine& line : values.lines) {
        if (!multiple_entry_line_posted(line)) continue;
        // The entry holds pointers to the texts, not copies. They stay valid until the append
        // because line is a reference into values; a copied line would be gone after each turn of
        // the loop.
        entries.push_back({values.reference, values.book, values.date, line.details, line.received,
                           line.paid, line.analysis});
    }
    // append_entries writes to the selected table, so the entries table must be selected before
    // this call. With no line to post it is not called, and no empty append is started.
    if (!entries.empty()) append_entries(fields, entries.data(), static_cast<int>(entries.size()));
}

}  // namespace books
