// Record filters and the rewrite of a table through its backup file "<NAME>.BAK".
//
// The rewrite never loses a record the filters keep, and a crash at any moment leaves the table,
// once table_use has opened it again, with every kept record exactly once, or as it was:
//   1. the kept records are copied, in record-number order, into a new .BAK file, which is then
//      synced; any failure here removes the partial .BAK and leaves the table untouched (a crash
//      here leaves the table as it was and a .BAK that the next rewrite refuses to overwrite);
//   2. the table's open indexes are marked "not closed cleanly";
//   3. the marker "<NAME>.CP$" is written (as "<NAME>.CP_", synced, then renamed): from this
//      moment the .BAK holds the table's records for good, and a crash from here on is finished
//      from it. The marker holds the table's record count and a digest of its records before
//      the rewrite, so that the next table_use can tell the table as it was from a changed one;
//   4. the table file is emptied in place (it keeps its open file and its whole-file lock, so
//      no other program can slip in between closing and re-creating it), the .BAK records are
//      copied back and synced;
//   5. the .BAK is removed, then the marker; every open index is rebuilt (clearing the marks).
// At table_use, a marker with its .BAK refills the table again when the table is as a rewrite
// interrupted in steps 3 to 5 leaves it: still the table before the rewrite (count and digest
// as in the marker), or part way through the refill (its records are the .BAK's first ones).
// Then the .BAK and the marker are removed. A table changed since is left alone with its .BAK
// (the user's to look at), and a marker without a .BAK is only removed.
#include <cinttypes>
#include <cstdio>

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

// FNV-1a over the bytes of every record, deletion marks included. 0, or -1 when a record
// cannot be read.
int records_digest(DbfFile& dbf, uint64_t* digest) {
    uint64_t h = 0xcbf29ce484222325ull;
    std::vector<char> buffer;
    const size_t length = size_t(dbf.record_length());
    for (uint32_t recno = 1; recno <= dbf.record_count(); ++recno) {
        const char* record = record_of(dbf, recno, buffer);
        if (record == nullptr) return -1;
        for (size_t i = 0; i < length; ++i) {
            h ^= uint8_t(record[i]);
            h *= 0x100000001b3ull;
        }
    }
    *digest = h;
    return 0;
}

// The marker's text: the record count and digest of the table before the rewrite, and the
// number of records the .BAK holds (what the table holds once the refill is complete).
std::string marker_text(uint32_t count, uint64_t digest, uint32_t kept) {
    char text[80];
    std::snprintf(text, sizeof text, "%" PRIu32 " %016" PRIx64 " %" PRIu32 "\n", count, digest,
                  kept);
    return text;
}

// Writes the marker under its draft name, syncs it and renames it. 0, or -1 after reporting
// (no marker is left).
int write_marker(const std::string& table_name, const std::string& text) {
    FileSystem& fs = file_system();
    const std::string draft = copy_draft_name(table_name);
    const std::string marker = copy_marker_name(table_name);
    int os_error = 0;
    std::unique_ptr<File> file = fs.open(draft, OpenMode::kCreateOrTrunc, &os_error);
    bool written =
        file != nullptr && file->write_at(0, text.data(), text.size()) == 0 && file->sync() == 0;
    file.reset();
    if (written && fs.rename(draft, marker) == 0) return 0;
    fs.remove(draft);
    report_error(100, {marker});
    return -1;
}

// Reads the count and digest from a marker, and the kept count where it has one (*has_kept).
// False when it cannot be read or is not one.
bool read_marker(const std::string& marker, uint32_t* count, uint64_t* digest,
                 uint32_t* kept = nullptr, bool* has_kept = nullptr) {
    int os_error = 0;
    std::unique_ptr<File> file = file_system().open(marker, OpenMode::kReadOnly, &os_error);
    if (!file) return false;
    char text[80] = {};
    int64_t got = file->read_at(0, text, sizeof text - 1);
    if (got <= 0) return false;
    text[got] = 0;
    uint32_t kept_count = 0;
    int fields = std::sscanf(text, "%" SCNu32 " %" SCNx64 " %" SCNu32, count, digest, &kept_count);
    if (kept) *kept = kept_count;
    if (has_kept) *has_kept = fields == 3;
    return fields >= 2;
}

// Whether the table is what a rewrite interrupted after its marker was written leaves behind:
// 1 yes, 0 no, -1 when a record cannot be read.
int left_by_interrupted_copy(DbfFile& table, DbfFile& bak, const std::string& marker) {
    int part_way = refilled_part_way(table, bak);
    if (part_way != 0) return part_way;
    uint32_t count = 0;
    uint64_t digest = 0;
    if (!read_marker(marker, &count, &digest) || count != table.record_count()) return 0;
    uint64_t now = 0;
    if (records_digest(table, &now) != 0) return -1;
    return now == digest ? 1 : 0;
}

}  // namespace

namespace tables {

std::string copy_draft_name(const std::string& table_name) {
    return with_extension(table_name, ".CP_");
}

std::string copy_marker_name(const std::string& table_name) {
    return with_extension(table_name, ".CP$");
}

int finish_interrupted_copy(DbfFile& dbf, const std::string& table_name) {
    FileSystem& fs = file_system();
    const std::string draft = copy_draft_name(table_name);
    const std::string marker = copy_marker_name(table_name);
    const std::string bak_name = with_extension(table_name, ".BAK");
    // An unfinished marker: the rewrite stopped before it touched the table.
    if (fs.exists(draft)) fs.remove(draft);
    if (!fs.exists(marker)) return 0;
    if (!fs.exists(bak_name)) {
        // Normally the refill was complete and only the marker's removal was cut short. A table
        // holding other than the kept count lost its .BAK mid-refill (removed by hand): say so
        // once rather than go on as if the table were whole.
        uint32_t count = 0, kept = 0;
        uint64_t digest = 0;
        bool has_kept = false;
        if (read_marker(marker, &count, &digest, &kept, &has_kept) && has_kept &&
            dbf.record_count() != kept) {
            report_error(120, {bak_name, "The last pack of " + table_name + " was cut short and",
                               "its backup is gone: " + std::to_string(dbf.record_count()) +
                                   " of " + std::to_string(kept) + " records are in the table."});
        }
        fs.remove(marker);
        return 0;
    }
    int error = 0;
    std::unique_ptr<DbfFile> bak = DbfFile::open(bak_name, OpenMode::kReadOnly, &error);
    if (!bak) {
        // The table may be part way through its refill: it is not used until this is sorted out.
        report_error(error, {bak_name});
        return -1;
    }
    int left = left_by_interrupted_copy(dbf, *bak, marker);
    bak.reset();
    if (left < 0) {
        report_error(140, {table_name});
        return -1;
    }
    if (left == 1) {
        if (refill_from(dbf, table_name, bak_name) != 0) return -1;
        if (fs.remove(bak_name) != 0) report_error(190, {bak_name});
    }
    // If it stays, the next table_use looks again.
    fs.remove(marker);
    return left;
}

}  // namespace tables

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
    FileSystem& fs = file_system();
    uint64_t digest = 0;
    if (records_digest(*t->dbf, &digest) != 0) {
        report_error(140, {t->name});
        return -1;
    }
    const uint32_t count_before = t->dbf->record_count();
    OpenMode mode = safety == 1 ? OpenMode::kCreateNew : OpenMode::kCreateOrTrunc;
    int result = write_kept_records(*t, bak_name, mode, apply_filters);
    uint32_t kept = 0;
    if (result == 0) {
        int error = 0;
        std::unique_ptr<DbfFile> bak = DbfFile::open(bak_name, OpenMode::kReadOnly, &error);
        if (bak) {
            kept = bak->record_count();
        } else {
            report_error(error, {bak_name});
            result = -1;
        }
    }
    const std::string marker = marker_text(count_before, digest, kept);
    if (result != 0) {
        fs.remove(bak_name);
    } else if (mark_indexes_out_of_step(*t) != 0 || write_marker(t->name, marker) != 0) {
        fs.remove(bak_name);  // the table is untouched
        result = -1;
    }
    bool refill_failed = false;
    if (result == 0) {
        // A failed refill leaves the .BAK and the marker: the next table_use finishes from them.
        result = refill_from(*t->dbf, t->name, bak_name);
        refill_failed = result != 0;
    }
    if (result == 0) {
        if (fs.remove(bak_name) != 0) {
            report_error(190, {bak_name});
            result = -1;
        }
        // The table is complete: without its marker a .BAK left behind is never used to refill.
        fs.remove(copy_marker_name(t->name));
    }
    // The indexes follow the table as it now is, whatever step stopped.
    if (rebuild_indexes(*t) != 0) result = -1;
    // The next table_use refills the table behind their back: they are rebuilt on their next use.
    if (refill_failed) mark_indexes_out_of_step(*t);
    unposition(*t);
    return result == 0 ? ref : -1;
}
