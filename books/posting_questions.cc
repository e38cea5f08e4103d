// The impossible-date guard and the posting questions of the forms that post entries.
#include "books/posting_questions.h"

#include <cstring>
#include <string>

#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"

namespace books {

namespace {

bool answered_no(int key) {
    return key == 'n' || key == 'N';
}

// The CCYYMMDD date as a date field shows it through its picture: each run of C, Y, M or D takes
// the century, year, month or day digits as stored, whether or not they make a real date.
std::string date_as_field_shows(const char* date, const char* picture) {
    std::string text = picture;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        int offset = c == 'C' ? 0 : c == 'Y' ? 2 : c == 'M' ? 4 : c == 'D' ? 6 : -1;
        if (offset < 0) {
            ++i;
            continue;
        }
        for (int k = 0; i < text.size() && text[i] == c; ++k, ++i) {
            text[i] = k < 2 ? date[offset + k] : ' ';
        }
    }
    return text;
}

}  // namespace

void blank_text(char* text, int width) {
    std::memset(text, ' ', static_cast<size_t>(width));
    text[width] = 0;
}

bool date_guard(const char* date, const char* picture, int date_field) {
    int form = toolkit::window_select(-1);
    while (!toolkit::form_date_valid(date)) {
        std::string shown = date_as_field_shows(date, picture);
        int key = toolkit::message_box(" Illegal Date: ", shown.c_str(),
                                       "Esc leaves without posting", nullptr);
        toolkit::window_select(form);
        if (key == toolkit::kKeyEsc) return false;
        toolkit::form_read_from(date_field);
    }
    return true;
}

void close_form(int form_window) {
    toolkit::window_select(form_window);
    toolkit::form_release(toolkit::FieldRelease::kFreeNow);
    toolkit::window_deactivate(form_window);
    toolkit::window_close(form_window);
}

bool ask_to_post(int form_window, const char* post_question, const char* more_question,
                 void (*post)()) {
    int key = toolkit::message_box(post_question, "", "Yes or No? Enter Y  or N ! ", nullptr);
    if (!answered_no(key)) {
        post();
        toolkit::window_select(form_window);
        toolkit::form_release(toolkit::FieldRelease::kFreeNow);
    }
    key = toolkit::message_box(more_question, "", "Yes or No? Enter Y or N !", nullptr);
    close_form(form_window);
    return !answered_no(key);
}

}  // namespace books
