// Appending new entries and the posting questions shared by the forms that post them.
#include "accounts/posting.h"

#include <cstring>
#include <string>

#include "accounts/start.h"
#include "tables/tables.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"

namespace accounts {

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

// Builds the entry in a blank, undeleted record buffer and stages it for the posting's append.
void stage_new_entry(const NewEntry& entry) {
    const AccountsRefs& r = refs();
    record_blank();
    field_assign_str(r.ref, entry.reference);
    field_assign_int(r.acc_no, entry.account);
    field_assign_str(r.date, entry.date);
    field_assign_str(r.details, entry.details);
    field_assign_double(r.netrecd, entry.netrecd);
    field_assign_double(r.netpaid, entry.netpaid);
    field_assign_int(r.nl_no, entry.nominal);
    field_assign_int(r.rec, 0);
    record_stage();
}

}  // namespace

bool append_new_entry(const NewEntry& entry) {
    return append_new_entries(&entry, 1);
}

bool append_new_entries(const NewEntry* entries, int n) {
    for (int i = 0; i < n; ++i) {
        if (!toolkit::form_date_valid(entries[i].date)) return false;
    }
    for (int i = 0; i < n; ++i) stage_new_entry(entries[i]);
    return table_append_staged() == 0;
}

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
    toolkit::form_release(1);
    toolkit::window_deactivate(form_window);
    toolkit::window_close(form_window);
}

bool ask_to_post(int form_window, const char* post_question, const char* more_question,
                 void (*post)()) {
    int key = toolkit::message_box(post_question, "", "Yes or No? Enter Y  or N ! ", nullptr);
    if (!answered_no(key)) {
        post();
        toolkit::window_select(form_window);
        toolkit::form_release(1);
    }
    key = toolkit::message_box(more_question, "", "Yes or No? Enter Y or N !", nullptr);
    close_form(form_window);
    return !answered_no(key);
}

}  // namespace accounts
