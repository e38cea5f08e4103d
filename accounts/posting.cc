// Appending new entries and the posting questions shared by the forms that post them.
#include "accounts/posting.h"

#include <cstring>

#include "accounts/start.h"
#include "tables/tables.h"
#include "toolkit/form.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"

namespace accounts {

namespace {

bool answered_no(int key) {
    return key == 'n' || key == 'N';
}

}  // namespace

void append_new_entry(const NewEntry& entry) {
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
    table_append();
}

void blank_text(char* text, int width) {
    std::memset(text, ' ', static_cast<size_t>(width));
    text[width] = 0;
}

void read_again_until_date_valid(const char* date) {
    int form = toolkit::window_select(-1);
    while (!toolkit::form_date_valid(date)) {
        toolkit::message_box(" Illegal Date: ", date_format(date, "DD/MM/YY"), nullptr);
        toolkit::window_select(form);
        toolkit::form_read();
    }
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
    toolkit::window_select(form_window);
    bool more = !answered_no(key);
    if (!more) toolkit::form_release(1);
    toolkit::window_deactivate(form_window);
    toolkit::window_close(form_window);
    return more;
}

}  // namespace accounts
