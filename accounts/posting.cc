// Appending new entries to HOMEACC2 through the fields start-up bound.
#include "accounts/posting.h"

#include "accounts/refs.h"

namespace accounts {

bool append_new_entry(const NewEntry& entry) {
    return append_new_entries(&entry, 1);
}

bool append_new_entries(const NewEntry* entries, int n) {
    return books::append_entries(refs().entries, entries, n);
}

}  // namespace accounts
