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

}  // namespace accounts
