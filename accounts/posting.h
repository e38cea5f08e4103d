// Posting new entries to HOMEACC2 from a form, as the cash posting and the multiple entry forms
// both do: the two questions asked when the form has been read, and the entries appended.
#pragma once

#include <cstdint>

namespace accounts {

// One new entry of HOMEACC2; its REC is always 0.
struct NewEntry {
    const char* reference;
    int32_t account;
    const char* date;  // YYYYMMDD or blanks
    const char* details;
    double netrecd;
    double netpaid;
    int32_t nominal;
};

// Appends the entry to the selected table, built from a blank, undeleted record.
void append_new_entry(const NewEntry& entry);

// Blanks a text buffer of that width and puts the terminating NUL after it.
void blank_text(char* text, int width);

// After the form of the current window has been read: while its date (CCYYMMDD) is not a real
// date, shows the " Illegal Date: " box and reads the form again. A form left with Esc skips the
// date check, and an impossible date in the entries table would be refused by other dBASE
// readers.
void read_again_until_date_valid(const char* date);

// Asks whether to post (calling post unless the answer is "n" or "N"), then whether to post
// more; takes the form window off the screen and frees it. The questions' own texts differ
// between the forms. True when the user wants another form.
bool ask_to_post(int form_window, const char* post_question, const char* more_question,
                 void (*post)());

}  // namespace accounts
