// Packing a table: the records marked for deletion are removed for good, the others keep their
// order, the file is shortened and every open index is rebuilt. A crash at any moment leaves
// the table, once table_use has opened it again, with every kept record exactly once, or as it
// was before the pack:
//   1. the kept records are copied into a new side file "<NAME>.PK_", which is synced; the table
//      is not touched yet, so a crash here leaves it as it was;
//   2. the table's open indexes are marked "not closed cleanly";
//   3. the side file is renamed "<NAME>.PK$": from this moment the side file holds the kept
//      records for good, and a crash from here on is finished from it;
//   4. the table is emptied in place (it keeps its open file and its lock) and refilled from the
//      side file, and synced;
//   5. the side file is removed and the indexes are rebuilt, which clears their marks.
// At table_use, a "<NAME>.PK_" is removed, and a "<NAME>.PK$" refills the table again when the
// table is as a pack interrupted in steps 3 to 5 leaves it: either still the table before the
// pack (its unmarked records are exactly the side file's), or part way through the refill (its
// records are the side file's first ones). Otherwise the side file is a leftover that a finished
// pack failed to remove, and only the side file goes.
#include <cstring>

#include "tables/error_hook.h"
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

// Whether the table is what a pack interrupted after its side file was complete leaves behind:
// 1 yes, 0 no, -1 when a record cannot be read.
int left_by_interrupted_pack(DbfFile& table, DbfFile& side) {
    if (table.record_length() != side.record_length()) return 0;
    // Part way through the refill: the table holds the side file's first records.
    int part_way = refilled_part_way(table, side);
    if (part_way != 0) return part_way;
    const size_t length = size_t(table.record_length());
    std::vector<char> table_buffer;
    std::vector<char> side_buffer;
    // Before the refill: the table's unmarked records are the side file's records.
    uint32_t next = 1;
    for (uint32_t recno = 1; recno <= table.record_count(); ++recno) {
        const char* a = record_of(table, recno, table_buffer);
        if (a == nullptr) return -1;
        if (a[0] == '*') continue;
        if (next > side.record_count()) return 0;
        const char* b = record_of(side, next, side_buffer);
        if (b == nullptr) return -1;
        if (std::memcmp(a, b, length) != 0) return 0;
        ++next;
    }
    return next == side.record_count() + 1 ? 1 : 0;
}

// Removes the side file of a finished pack. Should that fail, it is renamed to the draft name,
// which is never used to refill. 0, or -1 after reporting.
int discard_side_file(const std::string& side_name, const std::string& draft_name) {
    FileSystem& fs = file_system();
    if (fs.remove(side_name) == 0 || fs.rename(side_name, draft_name) == 0) return 0;
    report_error(190, {side_name});
    return -1;
}

}  // namespace

namespace tables {

std::string pack_draft_name(const std::string& table_name) {
    return with_extension(table_name, ".PK_");
}

std::string pack_side_name(const std::string& table_name) {
    return with_extension(table_name, ".PK$");
}

int finish_interrupted_pack(DbfFile& dbf, const std::string& table_name) {
    FileSystem& fs = file_system();
    const std::string draft = pack_draft_name(table_name);
    const std::string side_name = pack_side_name(table_name);
    // An unfinished copy: the pack stopped before it touched the table.
    if (fs.exists(draft)) fs.remove(draft);
    if (!fs.exists(side_name)) return 0;
    int error = 0;
    std::unique_ptr<DbfFile> side = DbfFile::open(side_name, OpenMode::kReadOnly, &error);
    if (!side) {
        // The table may be part way through its refill: it is not used until this is sorted out.
        report_error(error, {side_name});
        return -1;
    }
    int left = left_by_interrupted_pack(dbf, *side);
    side.reset();
    if (left < 0) {
        report_error(140, {table_name});
        return -1;
    }
    if (left == 1 && refill_from(dbf, table_name, side_name) != 0) return -1;
    discard_side_file(side_name, draft);  // if it stays, the next table_use looks again
    return left;
}

}  // namespace tables

int table_pack() {
    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_error(240, {"When Calling 'table_pack()'"});
        return -1;
    }
    if (write_back(*t) < 0) return -1;
    int result = 0;
    bool refill_failed = false;
    int marked = has_marked_records(*t->dbf);
    if (marked < 0) {
        report_error(140, {t->name});
        result = -1;
    }
    if (marked == 1) {
        const std::string draft = pack_draft_name(t->name);
        const std::string side_name = pack_side_name(t->name);
        result = write_kept_records(*t, draft, OpenMode::kCreateOrTrunc, leave_out_marked);
        if (result == 0 && mark_indexes_out_of_step(*t) != 0) result = -1;
        if (result == 0 && file_system().rename(draft, side_name) != 0) {
            report_error(100, {side_name});
            result = -1;
        }
        if (result != 0) file_system().remove(draft);  // the table is untouched
        // A failed refill leaves the side file: the next table_use finishes the pack from it.
        if (result == 0) {
            result = refill_from(*t->dbf, t->name, side_name);
            refill_failed = result != 0;
        }
        if (result == 0) result = discard_side_file(side_name, draft);
    }
    // The indexes follow the table as it now is, for the rest of this run.
    if (rebuild_indexes(*t) != 0) result = -1;
    // The next table_use refills the table behind their back: they are rebuilt on their next use.
    if (refill_failed) mark_indexes_out_of_step(*t);
    unposition(*t);
    return result;
}
