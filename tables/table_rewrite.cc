// The rewrite of a table through a side file and its completion at table_use (see
// table_rewrite.h; the journal's files and the order of the steps are drawn in
// rewrite_journal.cc).
#include "tables/table_rewrite.h"

#include <cstring>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"

namespace tables {

namespace {

constexpr uint32_t kBatchRecords = 4096;

// Collects records and appends them to a table in batches.
class BatchAppender {
  public:
    explicit BatchAppender(DbfFile& dbf) : dbf_(dbf) {
        buffer_.reserve(size_t(kBatchRecords) * size_t(dbf.record_length()));
    }
    int add(const char* record) {
        buffer_.insert(buffer_.end(), record, record + dbf_.record_length());
        return ++pending_ == kBatchRecords ? flush() : kErrorNone;
    }
    int flush() {
        int result = dbf_.append_many(buffer_.data(), pending_);
        buffer_.clear();
        pending_ = 0;
        return result;
    }

  private:
    DbfFile& dbf_;
    std::vector<char> buffer_;
    uint32_t pending_ = 0;
};

}  // namespace

int write_kept_records(TableSlot& t, const std::string& side_name, OpenMode mode,
                       KeepVerdict verdict, uint32_t* kept) {
    int error = 0;
    std::unique_ptr<DbfFile> side = DbfFile::create(side_name, t.dbf->fields(), mode, &error);
    if (!side) {
        report_error(kErrorCreatingFile, {side_name});
        return -1;
    }
    DbfFile& dbf = *t.dbf;
    BatchAppender out(*side);
    int result = 0;
    for (uint32_t recno = 1; recno <= dbf.record_count() && result == 0; ++recno) {
        // Verdicts (the filters) look at the current record, so each record is read into the
        // buffer.
        if (read_current(t, recno) != 0) {
            result = -1;
            break;
        }
        int keep = verdict(t);
        if (keep < 0) {
            // A stopped copy must not become a shorter table: the rewrite is abandoned.
            result = -1;
            break;
        }
        if (keep == 0 && out.add(t.record.data()) != kErrorNone) {
            report_error(kErrorWritingFile, {side_name});
            result = -1;
        }
    }
    if (result == 0 && (out.flush() != kErrorNone || side->stamp_header() != kErrorNone ||
                        side->sync() != kErrorNone)) {
        report_error(kErrorWritingFile, {side_name});
        result = -1;
    }
    *kept = side->record_count();
    side.reset();
    if (result != 0) file_system().remove(side_name);
    return result;
}

int refill_from(DbfFile& dbf, const std::string& table_name, const std::string& side_name) {
    int error = 0;
    std::unique_ptr<DbfFile> side = DbfFile::open(side_name, OpenMode::kReadOnly, &error);
    if (!side) {
        report_error(error, {side_name});
        return -1;
    }
    if (dbf.truncate_records(0) != kErrorNone) {
        report_error(kErrorWritingFile, {table_name});
        return -1;
    }
    BatchAppender out(dbf);
    std::vector<char> record(size_t(dbf.record_length()));
    for (uint32_t recno = 1; recno <= side->record_count(); ++recno) {
        const char* bytes = side->mapped_record(recno);
        if (bytes == nullptr) {
            if (side->read(recno, record.data()) != kErrorNone) {
                report_error(kErrorReadingFile, {side_name, "Record: " + std::to_string(recno)});
                return -1;
            }
            bytes = record.data();
        }
        if (out.add(bytes) != kErrorNone) {
            report_error(kErrorWritingFile, {table_name});
            return -1;
        }
    }
    if (out.flush() != kErrorNone || dbf.stamp_header() != kErrorNone || dbf.sync() != kErrorNone) {
        report_error(kErrorWritingFile, {table_name});
        return -1;
    }
    return 0;
}

int mark_indexes_out_of_step(TableSlot& t) {
    int result = 0;
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix != nullptr && ix->ndx->mark_out_of_step() != 0) {
            report_error(kErrorWritingFile, {ix->name});
            result = -1;
        }
    }
    return result;
}

const char* record_of(DbfFile& dbf, uint32_t recno, std::vector<char>& buffer) {
    const char* mapped = dbf.mapped_record(recno);
    if (mapped != nullptr) return mapped;
    buffer.resize(size_t(dbf.record_length()));
    return dbf.read(recno, buffer.data()) == kErrorNone ? buffer.data() : nullptr;
}

int refilled_part_way(DbfFile& table, DbfFile& side) {
    if (table.record_length() != side.record_length()) return 0;
    if (table.record_count() > side.record_count()) return 0;
    const size_t length = size_t(table.record_length());
    std::vector<char> table_buffer;
    std::vector<char> side_buffer;
    for (uint32_t recno = 1; recno <= table.record_count(); ++recno) {
        const char* a = record_of(table, recno, table_buffer);
        const char* b = record_of(side, recno, side_buffer);
        if (a == nullptr || b == nullptr) return -1;
        if (std::memcmp(a, b, length) != 0) return 0;
    }
    return 1;
}

int rebuild_indexes(TableSlot& t) {
    int result = 0;
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix != nullptr && rebuild_index(*ix) != 0) result = -1;
    }
    return result;
}

int report_backup_in_the_way(const std::string& backup) {
    return report_error(kErrorCreatingFile,
                        {backup, "A backup left by an earlier pack: check it, then move it away"});
}

namespace {

// Gives the complete draft of a side file the side file's name (with kCreateNew, not over a
// file of that name). 0, or -1 after reporting; the draft is gone either way.
int put_side_file_in_place(const std::string& draft, const std::string& side_name, OpenMode mode) {
    FileSystem& fs = file_system();
    if (mode == OpenMode::kCreateNew && fs.exists(side_name)) {
        fs.remove(draft);
        report_backup_in_the_way(side_name);
        return -1;
    }
    if (fs.rename(draft, side_name) == 0) return 0;
    fs.remove(draft);
    report_error(kErrorCreatingFile, {side_name});
    return -1;
}

}  // namespace

int rewrite_table(TableSlot& t, const std::string& side_name, SideFileKind kind, OpenMode mode,
                  KeepVerdict verdict) {
    // The refill empties the table: bytes past its count that nothing explains would go with it.
    if (refuse_when_tail_kept(t) != 0) return -1;
    RewriteJournal journal;
    if (start_journal(*t.dbf, t.name, side_name, kind, &journal) != 0) {
        report_error(kErrorReadingFile, {t.name});
        return -1;
    }
    // The backup is written under its draft name and takes its own only once it is complete and
    // synced, so that a .BAK is always whole. The pack's scratch file needs no draft: one that no
    // journal names is removed by the next table_use all the same.
    const bool through_draft = kind == SideFileKind::kBackup;
    const std::string written_as = through_draft ? backup_draft_name(t.name) : side_name;
    int result = write_kept_records(t, written_as, through_draft ? OpenMode::kCreateOrTrunc : mode,
                                    verdict, &journal.kept);
    if (result == 0 && mark_indexes_out_of_step(t) != 0) result = -1;
    if (result == 0 && write_journal(journal) != 0) {
        report_error(kErrorCreatingFile, {journal.file});
        result = -1;
    }
    // Nothing is committed: the table is untouched, and the file made for the rewrite goes.
    if (result != 0) file_system().remove(written_as);
    // The backup takes its name only after the commit, so that no stop leaves a .BAK that no
    // journal names (the next copy with safety would refuse it). A journal whose .BAK never
    // came is one of a copy that did not begin to refill the table.
    if (result == 0 && through_draft && put_side_file_in_place(written_as, side_name, mode) != 0) {
        abandon_rewrite(journal);
        result = -1;
    }
    bool refill_failed = false;
    if (result == 0) {
        // A failed refill leaves the side file and the journal: the next table_use finishes.
        result = refill_from(*t.dbf, t.name, side_name);
        refill_failed = result != 0;
    }
    if (result == 0) result = retire_rewrite(journal);
    // The indexes follow the table as it now is, whatever step stopped.
    if (rebuild_indexes(t) != 0) result = -1;
    // The next table_use refills the table behind their back: they are rebuilt on their next use.
    if (refill_failed) mark_indexes_out_of_step(t);
    unposition(t);
    return result;
}

namespace {

// Whether the table's unmarked records are exactly the side file's: 1 yes, 0 no, -1 when a
// record cannot be read.
int unmarked_records_are(DbfFile& table, DbfFile& side) {
    const size_t length = size_t(table.record_length());
    std::vector<char> table_buffer;
    std::vector<char> side_buffer;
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

// Whether the table is still as it was before the rewrite, by the journal's check: 1 yes, 0 no,
// -1 when a record cannot be read.
int unchanged_since_start(DbfFile& table, DbfFile& side, const RewriteJournal& j) {
    switch (j.before) {
        case BeforeCheck::kDigest: {
            if (table.record_count() != j.count_before) return 0;
            uint64_t now = 0;
            if (records_digest(table, &now) != 0) return -1;
            return now == j.digest_before ? 1 : 0;
        }
        case BeforeCheck::kUnmarkedAreKept:
            return unmarked_records_are(table, side);
        case BeforeCheck::kNone:
            break;
    }
    return 0;
}

// Whether the table is what the rewrite leaves behind once its side file is complete, so that
// refilling it from the side file finishes the rewrite: 1 yes, 0 no (a side file that does not
// fit the table or the journal, or a table changed since), -1 when a record cannot be read.
int left_by_rewrite(DbfFile& table, DbfFile& side, const RewriteJournal& j) {
    if (table.record_length() != side.record_length()) return 0;
    if (j.knows_kept && side.record_count() != j.kept) return 0;
    int part_way = refilled_part_way(table, side);
    if (part_way != 0) return part_way;
    return unchanged_since_start(table, side, j);
}

// Whether the table is as the journal says it was before the rewrite (by its count and digest).
bool as_before_the_rewrite(DbfFile& table, const RewriteJournal& j) {
    if (j.before != BeforeCheck::kDigest || table.record_count() != j.count_before) return false;
    uint64_t now = 0;
    return records_digest(table, &now) == 0 && now == j.digest_before;
}

// Normally the refill was complete and only the journal's removal was cut short, or the copy
// stopped before its backup took its name and the table is as it was. A table holding other
// than these lost its side file mid-refill (removed by hand): that is said once rather than gone
// on with as if the table were whole.
void tell_when_short_without_side_file(DbfFile& dbf, const RewriteJournal& j) {
    if (!j.knows_kept || dbf.record_count() == j.kept) return;
    if (as_before_the_rewrite(dbf, j)) return;
    const char* what = j.kind == SideFileKind::kBackup ? "its backup" : "its side file";
    report_error(kErrorOpeningFile,
                 {j.side, "The last pack of " + j.table + " was cut short and",
                  std::string(what) + " is gone: " + std::to_string(dbf.record_count()) + " of " +
                      std::to_string(j.kept) + " records are in the table."});
}

// Finishes or discards one pending rewrite: 1 refilled, 0 left as it was, -1 after reporting
// when the table must not be used. A journal that cannot be removed is looked at again by the
// next table_use.
int finish_rewrite(DbfFile& dbf, RewriteJournal& j) {
    FileSystem& fs = file_system();
    if (j.stage == RewriteStage::kRefilled) {
        retire_rewrite(j);
        return 0;
    }
    if (!fs.exists(j.side)) {
        tell_when_short_without_side_file(dbf, j);
        abandon_rewrite(j);
        return 0;
    }
    int error = 0;
    std::unique_ptr<DbfFile> side = DbfFile::open(j.side, OpenMode::kReadOnly, &error);
    if (!side) {
        // The table may be part way through its refill: it is not used until this is sorted out.
        report_error(error, {j.side});
        return -1;
    }
    int left = left_by_rewrite(dbf, *side, j);
    side.reset();
    if (left < 0) {
        report_error(kErrorReadingFile, {j.table});
        return -1;
    }
    if (left == 1) {
        if (refill_from(dbf, j.table, j.side) != 0) return -1;
        retire_rewrite(j);
        return 1;
    }
    // A table changed since: it is left as it is.
    abandon_rewrite(j);
    return 0;
}

}  // namespace

int finish_interrupted_rewrite(DbfFile& dbf, const std::string& table_name) {
    std::vector<RewriteJournal> pending;
    if (read_pending_rewrites(table_name, &pending) != 0) return -1;
    int refilled = 0;
    for (RewriteJournal& j : pending) {
        int finished = finish_rewrite(dbf, j);
        if (finished < 0) return -1;
        if (finished == 1) refilled = 1;
    }
    return refilled;
}

}  // namespace tables
