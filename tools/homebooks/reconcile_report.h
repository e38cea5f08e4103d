// What a reconcile found, and the report of it in words: the pairs, the lines not in the book,
// the entries still outstanding with their totals, and the balances.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/homebooks/import_reading.h"
#include "tools/homebooks/reconcile.h"
#include "tools/homebooks/reconcile_book.h"
#include "tools/homebooks/reconcile_match.h"
#include "tools/homebooks/statement.h"

namespace homebooks {

struct ReconcileOutcome {
    const ReconcileRequest* request = nullptr;
    const Statement* statement = nullptr;
    std::vector<ImportLine> lines;  // one for each statement line, in its order
    const ReconcileBook* book = nullptr;
    std::vector<size_t> paired;  // for each line, its entry in book->entries, or kNoEntry
    bool adds = false;           // the lines paired with nothing are added (--add-missing)
    uint32_t first_added = 0;    // the record number the first line added gets
    std::string last_date;       // CCYYMMDD: the outstanding entries up to it are listed
    int64_t closing_cents = 0;
    std::string closing_source;  // where the closing balance came from, in words
    int64_t cleared_cents = 0;   // the cleared balance after the marking

    // Whether line i is 0.00 (no entry is looked for) or pairs with an entry newly marked.
    bool zero(size_t i) const { return lines[i].cents == 0; }
    bool marks(size_t i) const {
        return paired[i] != kNoEntry && book->entries[paired[i]].rec != request->month;
    }
    bool missing(size_t i) const { return paired[i] == kNoEntry && !zero(i); }
};

void write_reconcile_report(const ReconcileOutcome& outcome, std::ostream& out);

}  // namespace homebooks
