// A batch of records appended as one unit under the table's batch journal (table_append_batch in
// tables.h; the journal and the order of writes are drawn in batch_journal.cc).
#include "tables/batch_journal.h"
#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"

using namespace tables;

namespace {

BatchResult batch_result(int appended) {
    switch (appended) {
        case 0:
            return kBatchAppended;
        case -3:
            return kBatchRefused;
        case kAppendStopped:
            return kBatchStopped;
        default:
            return kBatchFailed;
    }
}

}  // namespace

BatchResult table_append_batch(const char* what, BatchStop stop) {
    TableSlot* t = selected_or_report("table_append_batch");
    if (t == nullptr) return kBatchFailed;
    std::vector<char> records = std::move(t->staged);
    const uint32_t n = t->staged_count;
    t->staged.clear();
    t->staged_count = 0;
    if (write_back(*t) < 0) return kBatchFailed;
    if (n == 0) return kBatchAppended;
    if (stop != nullptr && stop()) return kBatchStopped;
    // Bytes past the count kept at opening are no batch's: no journal may claim them.
    if (refuse_when_tail_kept(*t) != 0) return kBatchFailed;
    BatchJournal journal;
    journal.table = t->name;
    journal.what = what;
    journal.count_before = t->dbf->record_count();
    journal.records = n;
    journal.record_length = uint32_t(t->dbf->record_length());
    if (write_batch_journal(journal) != 0) {
        report_error(kErrorCreatingFile, {batch_journal_name(t->name)});
        return kBatchFailed;
    }
    const int appended = append_records(*t, records.data(), n, AppendSteps{stop, true});
    // Counted, or taken back whole: the journal has nothing left to tell. Bytes that could not be
    // cut off keep it, for the next opening to take them back.
    if (t->dbf->excess_bytes() == 0) remove_batch_journal(t->name);
    if (appended == 0) t->bof = false;
    return batch_result(appended);
}
