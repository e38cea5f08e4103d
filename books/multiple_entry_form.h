// The multiple entry form both programs show: one reference, book number and date for up to ten
// lines, each with its details, amounts received and paid, and an analysis (nominal) number.
//
// The form is read once; when that read ends with Esc the columns are added up and shown on the
// totals row, a box says the entries may now be modified, and the form is read again. Then the
// impossible-date guard (books/posting_questions.h) runs: a form abandoned there posts nothing.
// Otherwise the columns are added up again from the lines as corrected, so that the totals on the
// screen at the posting question are those of what it posts. Each program gives the head's places
// and texts, the column headings and the analysis number's width as data, and appends the posted
// lines itself.
#pragma once

#include <cstdint>

#include "books/book_refs.h"

namespace books {

constexpr int kMultipleEntryLines = 10;

struct MultipleEntryLine {
    char details[16] = {};
    double received = 0;
    double paid = 0;
    int16_t analysis = 0;
};

// The values the form's fields are bound to.
struct MultipleEntryValues {
    char reference[7] = {};
    int32_t book = 0;  // the account (accounts) or the cashbook (cashbook) of every line
    char date[9] = {};
    MultipleEntryLine lines[kMultipleEntryLines];
    double received_total = 0;
    double paid_total = 0;
    double difference = 0;
};

struct FormPlace {
    int row;
    int col;
};

// What differs between the programs' forms.
struct MultipleEntryLayout {
    const char* title;
    const char* book_label;
    FormPlace book_label_at;
    FormPlace book_at;
    int book_width;
    FormPlace date_label_at;
    FormPlace date_at;
    const char* column_headings;  // row 3
    const char* column_rule;      // row 4
    int analysis_width;
};

// Blanks and zeros everywhere (text fields blank, with their terminating NUL).
void multiple_entry_blank(MultipleEntryValues& values);
// True when a line is posted: its amounts add up to more than 0 (a negative amount is posted as
// entered when the sum is still above 0).
bool multiple_entry_line_posted(const MultipleEntryLine& line);
// Blanks the values, defines and shows the form and reads it as described above. Returns the
// form's window, still shown, for the posting questions; -1 when the form was abandoned at the
// date guard (its window is gone then).
int multiple_entry_read(MultipleEntryValues& values, const MultipleEntryLayout& layout);
// Appends an entry for each line that is posted (multiple_entry_line_posted: the reference, book
// and date of the form with the line's details, amounts and analysis number) through the
// entries' fields, all of them as one unit (append_entries): they land together or none does.
// Nothing is written when no line is posted.
void multiple_entry_post_lines(const MultipleEntryValues& values, const EntryFields& fields);
// The two posting questions of the form ("Do you want to post entries ?", then "... more
// entries ?"), calling post at a yes; takes the form off the screen. True when the user wants
// another form.
bool multiple_entry_ask_to_post(int form_window, void (*post)());

}  // namespace books
