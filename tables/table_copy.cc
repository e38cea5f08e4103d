// Record filters and the rewrite of a table through its backup file "<NAME>.BAK".
//
// The rewrite never loses a record the filters keep: the kept records go to a new .BAK under the
// rewrite journal (rewrite_table; the files and steps are drawn in rewrite_journal.cc), so that
// a crash at any moment leaves the table, once table_use has opened it again, with every kept
// record exactly once, or as it was. The .BAK is written as "<NAME>.BK_" and renamed only once
// complete, synced and committed in the journal, so a .BAK on disk is always whole and never left
// without its journal; a draft a crash left behind is removed by the next table_use. A failure
// before the journal commits the .BAK removes it and leaves the table untouched. A table changed
// since an interrupted rewrite is left alone with its .BAK (the user's to look at), which the next
// rewrite with safety refuses to overwrite.
#include "tables/error_hook.h"
#include "tables/error_numbers.h"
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
    TableSlot* t = selected_or_report("table_filter_add");
    if (t == nullptr) return -1;
    if (filter == nullptr) return -1;
    t->filters.push_back(filter);
    return 0;
}

int table_filter_clear() {
    TableSlot* t = selected_table();
    if (t != nullptr) t->filters.clear();
    return 0;
}

int table_copy_via_backup(BackupSafety safety) {
    TableSlot* t = selected_or_report("table_copy_via_backup");
    if (t == nullptr) return -1;
    const int ref = state().selected;
    if (write_back(*t) < 0) return -1;
    const std::string bak_name = backup_name(t->name);
    const bool refuse = safety == BackupSafety::kRefuseExistingBackup;
    if (refuse && file_system().exists(bak_name)) {
        report_backup_in_the_way(bak_name);
        return -1;
    }
    OpenMode mode = refuse ? OpenMode::kCreateNew : OpenMode::kCreateOrTrunc;
    if (rewrite_table(*t, bak_name, SideFileKind::kBackup, mode, apply_filters) != 0) return -1;
    return ref;
}
