// Appending the entries of one posting as one unit.
#include "books/entry_posting.h"

#include "toolkit/form.h"

namespace books {

namespace {

// Builds the entry in a blank, undeleted record buffer and stages it for the posting's append.
void stage_new_entry(const EntryFields& f, const NewEntry& entry) {
    record_blank();
    field_assign_str(f.reference, entry.reference);
    field_assign_int(f.book, entry.book);
    field_assign_str(f.date, entry.date);
    field_assign_str(f.details, entry.details);
    field_assign_double(f.received, entry.netrecd);
    field_assign_double(f.paid, entry.netpaid);
    field_assign_int(f.nominal, entry.nominal);
    field_assign_int(f.reconciled, 0);
    record_stage();
}

}  // namespace

bool append_entries(const EntryFields& fields, const NewEntry* entries, int n) {
    for (int i = 0; i < n; ++i) {
        if (!toolkit::form_date_valid(entries[i].date)) return false;
    }
    for (int i = 0; i < n; ++i) stage_new_entry(fields, entries[i]);
    return table_append_staged() == kWriteDone;
}

}  // namespace books
