// Appending new entries to HOMEACC2 through the fields start-up bound.
#include "accounts/posting.h"

#include "accounts/start.h"

namespace accounts {

bool append_new_entry(const NewEntry& entry) {
    return append_new_entries(&entry, 1);
}

bool append_new_entries(const NewEntry* entries, int n) {
    const AccountsRefs& r = refs();
    const books::EntryFields fields{r.ref,     r.acc_no,  r.date,  r.details,
                                    r.netrecd, r.netpaid, r.nl_no, r.rec};
    return books::append_entries(fields, entries, n);
}

}  // namespace accounts
