// "4 Multiple Entry Analysis": one transaction of one account split over up to ten lines.
//
// One reference, account number and date for all lines; for each line its details, amounts
// receivable and payable and an analysis (nominal) number. The form is read once; when that read
// ends with Esc the columns are added up on row 16. It is read a second time for corrections,
// then each line whose two amounts add up to more than 0 becomes one entry of HOMEACC2 on the
// account. No balancing entry is written. The form repeats while the user wants to post more. A
// form abandoned at the impossible-date guard (Esc at its box) posts nothing and goes back to
// the main menu.
#pragma once

#include <cstdint>

namespace accounts {

constexpr int kMultipleEntryLines = 10;

struct MultipleEntryLine {
    char details[16];
    double receivable = 0;
    double payable = 0;
    int16_t analysis = 0;
};

// The form's values, set to their initial values each time the form is built.
struct MultipleEntryValues {
    char reference[7];
    int32_t account = 0;
    char date[9];
    MultipleEntryLine lines[kMultipleEntryLines];
    double receivable_total = 0;
    double payable_total = 0;
    double difference = 0;
};

MultipleEntryValues& multiple_entry_values();
void multiple_entry_reset();

// True when a line is posted: its amounts add up to more than 0.
bool line_is_posted(const MultipleEntryLine& line);

// The main-menu action: selects HOMEACC2 and runs forms until the user wants no more.
void multiple_entry_screen();
// Builds the form, reads it (adding up the columns when the first read ends with Esc), reads it
// again; returns the form window's ref, or -1 when the user abandoned the form at the date
// guard (nothing posted, the window already freed).
int multiple_entry();
// Asks whether to post, posts the lines, asks whether to post more; frees the form window.
// True when the user wants another form.
bool post_entries(int form_window);

}  // namespace accounts
