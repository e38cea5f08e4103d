// Appending new cashbook entries as one unit.
#include "cashbook/posting.h"

#include "cashbook/refs.h"
#include "tables/tables.h"
#include "toolkit/form.h"

namespace cashbook {

namespace {

// Builds the entry in a blank, undeleted record buffer and stages it for the posting's append.
void stage_new_entry(const NewCashbookEntry& entry) {
    const CashbookRefs& r = refs();
    record_blank();
    field_assign_str(r.ref, entry.reference);
    field_assign_int(r.cb_no, entry.cashbook_no);
    field_assign_str(r.date, entry.date);
    field_assign_str(r.details, entry.details);
    field_assign_double(r.netrecd, entry.netrecd);
    field_assign_double(r.netpaid, entry.netpaid);
    field_assign_int(r.nl_no, entry.nominal_no);
    field_assign_int(r.rec, 0);
    record_stage();
}

}  // namespace

bool append_cashbook_entries(const NewCashbookEntry* entries, int n) {
    for (int i = 0; i < n; ++i) {
        if (!toolkit::form_date_valid(entries[i].date)) return false;
    }
    for (int i = 0; i < n; ++i) stage_new_entry(entries[i]);
    return table_append_staged() == 0;
}

}  // namespace cashbook
