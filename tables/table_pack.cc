// Packing a table: the records marked for deletion are removed for good, the others keep their
// order, the file is shortened and every open index is rebuilt. The kept records go through the
// scratch side file "<NAME>.PK_" under the rewrite journal (rewrite_table; the files and steps
// are drawn in rewrite_journal.cc), so that a crash at any moment leaves the table, once
// table_use has opened it again, with every kept record exactly once, or as it was before the
// pack. A table without marked records is not rewritten.
#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/table_rewrite.h"

using namespace tables;

namespace {

int leave_out_marked(const TableSlot& t) {
    return t.record[0] == '*' ? 1 : 0;
}

// 1 when some record carries the deletion mark, 0 when none does, -1 when one cannot be read.
int has_marked_records(DbfFile& dbf) {
    std::vector<char> buffer;
    for (uint32_t recno = 1; recno <= dbf.record_count(); ++recno) {
        const char* record = record_of(dbf, recno, buffer);
        if (record == nullptr) return -1;
        if (record[0] == '*') return 1;
    }
    return 0;
}

}  // namespace

int table_pack() {
    TableSlot* t = selected_or_report("table_pack");
    if (t == nullptr) return -1;
    if (write_back(*t) < 0) return -1;
    int marked = has_marked_records(*t->dbf);
    if (marked == 1) {
        return rewrite_table(*t, pack_side_name(t->name), SideFileKind::kScratch,
                             OpenMode::kCreateOrTrunc, leave_out_marked);
    }
    int result = 0;
    if (marked < 0) {
        report_error(kErrorReadingFile, {t->name});
        result = -1;
    }
    // Nothing to leave out: the indexes are rebuilt all the same, as after every pack.
    if (rebuild_indexes(*t) != 0) result = -1;
    unposition(*t);
    return result;
}
