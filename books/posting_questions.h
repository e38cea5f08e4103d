// What the forms that post entries share: the impossible-date guard, the yes/no posting
// questions, and the freeing of the form window.
#pragma once

namespace books {

// Blanks a text buffer of that width and puts the terminating NUL after it.
void blank_text(char* text, int width);

// The impossible-date guard. A form left with Esc or Ctrl-Q skips the date field's own check,
// so its date may not be a real one, and an impossible date in the entries table would be
// refused by other dBASE readers. After the form of the current window has been read: while its
// date (CCYYMMDD) is not a real date, shows the " Illegal Date: " box with the date as its field
// shows it through the picture, and reads the form again with the cursor in the date field (the
// field ref date_field). Esc at the box abandons the form: false, and nothing is to be posted.
// True once the date is blank or real.
bool date_guard(const char* date, const char* picture, int date_field);

// Frees the form window's fields, takes the window off the screen and frees it.
void close_form(int form_window);

// Asks whether to post (calling post unless the answer is "n" or "N"), then whether to post
// more; takes the form window off the screen and frees it. The questions' own texts differ
// between the forms. True when the user wants another form.
bool ask_to_post(int form_window, const char* post_question, const char* more_question,
                 void (*post)());

}  // namespace books
