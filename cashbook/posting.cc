// Appending new cashbook entries to HOMECB through the fields start-up bound.
#include "cashbook/posting.h"

#include "cashbook/refs.h"

namespace cashbook {

bool append_cashbook_entries(const NewCashbookEntry* entries, int n) {
    const CashbookRefs& r = refs();
    const books::EntryFields fields{r.ref,     r.cb_no,   r.date,  r.details,
                                    r.netrecd, r.netpaid, r.nl_no, r.rec};
    return books::append_entries(fields, entries, n);
}

}  // namespace cashbook
