// Record filters and the rewrite of a table through its backup file "<NAME>.BAK".
//
// The rewrite never loses a record the filters keep:
//   1. the kept records are copied, in record-number order, into a new .BAK file, which is then
//      synced; any failure here removes the partial .BAK and leaves the table untouched;
//   2. the table's open indexes are marked "not closed cleanly", then the table file is emptied
//      in place (it keeps its open file and its whole-file lock, so no other program can slip in
//      between closing and re-creating it) and the .BAK records are copied back and synced;
//   3. only then is the .BAK removed; a failure in step 2 leaves the .BAK with every kept record;
//   4. every open index of the table is rebuilt (which clears the marks).
#include "tables/error_hook.h"
#include "tables/table_rewrite.h"

using namespace tables;

namespace {

// 0 keeps the current record, above 0 leaves it out, below 0 stops the copy.
int apply_filters(const TableSlot& t) {
    for (RecordFilter filter : t.filters) {
        int verdict = filter();
        if (verdict != 0) return verdict;
    }
    return 0;
}

}  // namespace

int table_filter_add(RecordFilter filter) {
    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_error(240, {"When Calling 'table_filter_add()'"});
        return -1;
    }
    if (filter == nullptr) return -1;
    t->filters.push_back(filter);
    return 0;
}

int table_filter_clear() {
    TableSlot* t = selected_table();
    if (t != nullptr) t->filters.clear();
    return 0;
}

int table_copy_via_backup(int safety) {
    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_error(240, {"When Calling 'table_copy_via_backup()'"});
        return -1;
    }
    const int ref = state().selected;
    if (write_back(*t) < 0) return -1;
    const std::string bak_name = with_extension(t->name, ".BAK");
    if (safety == 1 && file_system().exists(bak_name)) {
        report_error(100, {bak_name});
        return -1;
    }
    OpenMode mode = safety == 1 ? OpenMode::kCreateNew : OpenMode::kCreateOrTrunc;
    int result = write_kept_records(*t, bak_name, mode, apply_filters);
    if (result == 0 && mark_indexes_out_of_step(*t) != 0) {
        file_system().remove(bak_name);  // the table is untouched
        result = -1;
    }
    if (result == 0) result = refill_from(*t->dbf, t->name, bak_name);
    if (result == 0 && file_system().remove(bak_name) != 0) {
        report_error(190, {bak_name});
        result = -1;
    }
    // The indexes follow the table as it now is, whatever step stopped.
    if (rebuild_indexes(*t) != 0) result = -1;
    unposition(*t);
    return result == 0 ? ref : -1;
}
