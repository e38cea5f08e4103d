// Appending new cashbook entries to HOMECB through the fields start-up bound.
#include "cashbook/posting.h"

#include "cashbook/refs.h"

namespace cashbook {

bool append_new_entries(const NewEntry* entries, int n) {
    return books::append_entries(refs().entries, entries, n);
}

}  // namespace cashbook
