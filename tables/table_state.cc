// The process-wide state of the table layer and the record-level helpers every operation shares:
// reading a record into the buffer, writing it back with its index keys, rebuilding an index.
#include "tables/table_state.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/process_state.h"

namespace tables {

TablesState& state() {
    static TablesState s;
    return s;
}

TableSlot* table_at(int ref) {
    TablesState& s = state();
    if (ref < 0 || ref >= int(s.tables.size()) || !s.tables[size_t(ref)].open) return nullptr;
    return &s.tables[size_t(ref)];
}

TableSlot* selected_table() {
    return table_at(state().selected);
}

int report_no_open_table(const char* operation, const char* extra_line) {
    std::string when = std::string("When Calling '") + operation + "()'";
    if (extra_line == nullptr) return report_error(kErrorNoOpenDatabase, {when});
    return report_error(kErrorNoOpenDatabase, {when, extra_line});
}

TableSlot* selected_or_report(const char* operation) {
    TableSlot* t = selected_table();
    if (t == nullptr) report_no_open_table(operation);
    return t;
}

IndexSlot* index_at(int ref) {
    TablesState& s = state();
    if (ref < 0 || ref >= int(s.indexes.size()) || !s.indexes[size_t(ref)].open) return nullptr;
    return &s.indexes[size_t(ref)];
}

int table_ref_of(const TableSlot& t) {
    return int(&t - state().tables.data());
}

std::string file_name(const char* name, const char* extension) {
    std::string out;
    if (name != nullptr) {
        size_t begin = 0;
        size_t end = std::strlen(name);
        while (begin < end && name[begin] == ' ') ++begin;
        while (end > begin && name[end - 1] == ' ') --end;
        out.assign(name + begin, end - begin);
    }
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    size_t slash = out.rfind('/');
    size_t dot = out.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) out += extension;
    return out;
}

std::string with_extension(const std::string& name, const char* extension) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return name + extension;
    }
    return name.substr(0, dot) + extension;
}

void blank_buffer(TableSlot& t) {
    std::memset(t.record.data(), ' ', t.record.size());
    std::memset(t.stored.data(), ' ', t.stored.size());
}

void go_eof(TableSlot& t) {
    blank_buffer(t);
    t.recno = t.dbf->record_count() + 1;
    t.eof = true;
    t.changed = false;
    t.cursor_on_current = false;
}

void unposition(TableSlot& t) {
    blank_buffer(t);
    t.recno = 0;
    t.eof = false;
    t.bof = false;
    t.changed = false;
    t.cursor_on_current = false;
}

int read_current(TableSlot& t, uint32_t recno) {
    const char* mapped = t.dbf->mapped_record(recno);
    if (mapped != nullptr) {
        std::memcpy(t.record.data(), mapped, t.record.size());
    } else if (t.dbf->read(recno, t.record.data()) != kErrorNone) {
        report_error(kErrorReadingFile, {t.name, "Record: " + std::to_string(recno)});
        return -1;
    }
    std::memcpy(t.stored.data(), t.record.data(), t.record.size());
    t.recno = recno;
    t.eof = false;
    t.changed = false;
    t.cursor_on_current = false;
    return 0;
}

int write_back(TableSlot& t) {
    if (!t.changed) return 0;
    t.changed = false;
    // Only a record that exists in the file can be written back; a blank record at end-of-file
    // becomes a record only through table_append.
    if (t.recno == 0 || t.recno > t.dbf->record_count()) return 0;
    return write_record(t, t.recno);
}

namespace {

constexpr int kMaxKey = 256;

struct Key {
    uint8_t bytes[kMaxKey];
};

Key key_of(const IndexSlot& ix, const char* record) {
    Key k;
    build_key(ix.key, record, k.bytes);
    return k;
}

bool same_key(const IndexSlot& ix, const Key& a, const Key& b) {
    return std::memcmp(a.bytes, b.bytes, size_t(ix.key.length)) == 0;
}

int report_index_failure(const IndexSlot& ix, int code) {
    report_error(is_error_number(code) ? code : kErrorWritingFile, {ix.name});
    return -1;
}

// The first unique index of the table that already holds one of the records' keys for another
// record, or that two of the records share a key of; null when every key is free. Record i of
// records is to become record first + i.
IndexSlot* unique_conflict(TableSlot& t, uint32_t first, const char* records, uint32_t n) {
    const size_t length = t.record.size();
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix == nullptr || !ix->ndx->unique()) continue;
        std::vector<Key> keys;
        for (uint32_t i = 0; i < n; ++i) {
            Key key = key_of(*ix, records + i * length);
            NdxIndex::Cursor c;
            if (ix->ndx->seek(key.bytes, ix->key.length, c) == 0 && c.recno != first + i) {
                return ix;
            }
            for (const Key& earlier : keys) {
                if (same_key(*ix, earlier, key)) return ix;
            }
            keys.push_back(key);
        }
    }
    return nullptr;
}

WriteResult refuse_duplicate_key(const IndexSlot& ix) {
    report_error(kErrorKeyNotUnique, {ix.name});
    return kWriteRefusedUnique;
}

// Marks each index that is about to change "not closed cleanly" before the table changes: a
// crash after the table's change then leaves the index marked, and it is rebuilt on its next
// use. 0, or -1 after reporting.
int mark_before_change(const std::vector<IndexSlot*>& changing) {
    for (IndexSlot* ix : changing) {
        int r = ix->ndx->mark_changing();
        if (r != 0) return report_index_failure(*ix, r);
    }
    return 0;
}

// The changes made to the indexes for one write, kept so that a failure later in the write can
// take them back: each entry is an index, the key removed (if any) and the key inserted (if any)
// for the record.
struct IndexChange {
    IndexSlot* ix = nullptr;
    uint32_t recno = 0;
    bool removed = false;
    Key old_key = {};
    bool inserted = false;
    Key new_key = {};
};

// Takes back the changes in reverse order. An index whose change cannot be taken back in memory
// is rebuilt from the table as it is now; one that cannot be rebuilt either keeps its "not closed
// cleanly" mark for good (mark_out_of_step) and is rebuilt on its next use.
void undo_index_changes(std::vector<IndexChange>& done) {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        NdxIndex& ndx = *it->ix->ndx;
        bool undone = true;
        if (it->inserted) undone = ndx.remove(it->new_key.bytes, it->recno) == 0;
        if (undone && it->removed) undone = ndx.insert(it->old_key.bytes, it->recno) == 0;
        if (!undone && rebuild_index(*it->ix) != 0) ndx.mark_out_of_step();
    }
    done.clear();
}

// Brings one index up to date for record recno going from old_record (null: a new record) to
// new_record, noting the change in done. 0, or -1 after reporting.
int change_index(IndexSlot& ix, uint32_t recno, const char* old_record, const char* new_record,
                 std::vector<IndexChange>& done) {
    IndexChange change{.ix = &ix, .recno = recno, .new_key = key_of(ix, new_record)};
    if (old_record != nullptr) {
        change.old_key = key_of(ix, old_record);
        if (same_key(ix, change.old_key, change.new_key)) return 0;
    }
    // The new key first: an insert that finds no room fails before the index has changed.
    int inserted = ix.ndx->insert(change.new_key.bytes, recno);
    if (inserted != 0) return report_index_failure(ix, inserted);
    change.inserted = true;
    done.push_back(change);
    if (old_record == nullptr) return 0;
    int removed = ix.ndx->remove(change.old_key.bytes, recno);
    if (removed != 0 && removed != 1) return report_index_failure(ix, removed);
    done.back().removed = removed == 0;
    return 0;
}

std::vector<IndexSlot*> open_indexes(TableSlot& t) {
    std::vector<IndexSlot*> out;
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix != nullptr) out.push_back(ix);
    }
    return out;
}

// The indexes whose key for the record changes from old_record to new_record.
std::vector<IndexSlot*> indexes_changed_by(TableSlot& t, const char* old_record,
                                           const char* new_record) {
    std::vector<IndexSlot*> out;
    for (IndexSlot* ix : open_indexes(t)) {
        if (!same_key(*ix, key_of(*ix, old_record), key_of(*ix, new_record))) out.push_back(ix);
    }
    return out;
}

// After a refused or failed append: nothing was added, the table is after its last record and
// the buffer keeps the values that were refused (a form can show them again), not marked
// changed, so that no later move, blank or close writes them anywhere.
WriteResult leave_append_failed(TableSlot& t, WriteResult result) {
    std::memset(t.stored.data(), ' ', t.stored.size());
    t.recno = t.dbf->record_count() + 1;
    t.eof = true;
    t.bof = false;
    t.changed = false;
    t.cursor_on_current = false;
    return result;
}

// After a refused or failed write of record recno: the record on disk is as it was (old_record)
// and current, the buffer keeps the values that were refused, not marked changed.
WriteResult leave_write_failed(TableSlot& t, uint32_t recno, const char* old_record,
                               WriteResult result) {
    std::memcpy(t.stored.data(), old_record, t.stored.size());
    t.recno = recno;
    t.eof = false;
    t.changed = false;
    t.cursor_on_current = false;
    return result;
}

void make_current(TableSlot& t, uint32_t recno, const char* record) {
    std::memcpy(t.record.data(), record, t.record.size());
    std::memcpy(t.stored.data(), record, t.stored.size());
    t.recno = recno;
    t.eof = false;
    t.changed = false;
    t.cursor_on_current = false;
}

// Writes an existing record: the indexes whose key changes are marked, then brought up to date,
// then the record is written; a failure at any step takes back the steps before it.
WriteResult rewrite_record(TableSlot& t, uint32_t recno) {
    // The keys the record has in the indexes now: those of its bytes on disk.
    std::vector<char> old_bytes(t.record.size());
    if (recno == t.recno && !t.eof) {
        old_bytes = t.stored;
    } else if (t.dbf->read(recno, old_bytes.data()) != kErrorNone) {
        report_error(kErrorReadingFile, {t.name, "Record: " + std::to_string(recno)});
        t.changed = false;
        return kWriteFailed;
    }
    const char* old_record = old_bytes.data();
    const char* new_record = t.record.data();
    if (IndexSlot* refused = unique_conflict(t, recno, new_record, 1)) {
        return leave_write_failed(t, recno, old_record, refuse_duplicate_key(*refused));
    }
    std::vector<IndexSlot*> changing = indexes_changed_by(t, old_record, new_record);
    if (mark_before_change(changing) != 0) {
        return leave_write_failed(t, recno, old_record, kWriteFailed);
    }
    std::vector<IndexChange> done;
    for (IndexSlot* ix : changing) {
        if (change_index(*ix, recno, old_record, new_record, done) != 0) {
            undo_index_changes(done);
            return leave_write_failed(t, recno, old_record, kWriteFailed);
        }
    }
    if (t.dbf->write(recno, new_record) != kErrorNone) {
        report_error(kErrorWritingFile, {t.name});
        // A write cut short may have changed part of the record: its old bytes go back.
        t.dbf->write(recno, old_record);
        undo_index_changes(done);
        return leave_write_failed(t, recno, old_record, kWriteFailed);
    }
    make_current(t, recno, new_record);
    return kWriteDone;
}

}  // namespace

int refuse_when_tail_kept(const TableSlot& t) {
    if (!t.tail_kept) return 0;
    report_error(kErrorNotADatabase,
                 {t.tail_line, "Nothing is added to " + t.name + " until then"});
    return -1;
}

namespace {

// How many keys go in between two questions whether to stop.
constexpr uint32_t kRecordsBetweenStopChecks = 256;
// Up to this many keys an append that is taken back takes its keys out one by one; beyond, its
// indexes are rebuilt from the table.
constexpr size_t kMostKeysTakenBackOneByOne = 1024;

bool stop_asked(const AppendSteps& steps) {
    return steps.stop != nullptr && steps.stop();
}

// Takes back an append that was not counted: its keys, then its bytes past the count (a failure
// to cut them leaves them to the next opening, which the indexes' marks or the batch journal tell
// that they were never counted).
WriteResult take_back_append(TableSlot& t, std::vector<IndexChange>& done, WriteResult result) {
    if (done.size() <= kMostKeysTakenBackOneByOne) {
        undo_index_changes(done);
        t.dbf->truncate_records(t.dbf->record_count());
        return leave_append_failed(t, result);
    }
    // Many keys (a batch): the table first, then each index rebuilt from it, which costs what
    // one sort does where taking keys out one by one among thousands of equal ones would not.
    t.dbf->truncate_records(t.dbf->record_count());
    std::vector<IndexSlot*> changed;
    for (const IndexChange& change : done) {
        if (std::find(changed.begin(), changed.end(), change.ix) == changed.end()) {
            changed.push_back(change.ix);
        }
    }
    done.clear();
    for (IndexSlot* ix : changed) {
        if (rebuild_index(*ix) != 0) ix->ndx->mark_out_of_step();
    }
    return leave_append_failed(t, result);
}

}  // namespace

WriteResult append_records(TableSlot& t, const char* records, uint32_t n,
                           const AppendSteps& steps) {
    if (n == 0) return kWriteDone;
    if (refuse_when_tail_kept(t) != 0) return leave_append_failed(t, kWriteFailed);
    const size_t length = t.record.size();
    const uint32_t first = t.dbf->record_count() + 1;
    if (IndexSlot* refused = unique_conflict(t, first, records, n)) {
        return leave_append_failed(t, refuse_duplicate_key(*refused));
    }
    if (stop_asked(steps)) return leave_append_failed(t, kAppendStopped);
    std::vector<IndexSlot*> indexes = open_indexes(t);
    if (mark_before_change(indexes) != 0) return leave_append_failed(t, kWriteFailed);
    std::vector<IndexChange> done;
    // The records go after the counted ones, where no reader sees them until the count is raised.
    if (t.dbf->write_uncounted(records, n) != kErrorNone) {
        report_error(kErrorWritingFile, {t.name});
        return take_back_append(t, done, kWriteFailed);
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (i % kRecordsBetweenStopChecks == 0 && stop_asked(steps)) {
            return take_back_append(t, done, kAppendStopped);
        }
        for (IndexSlot* ix : indexes) {
            if (change_index(*ix, first + i, nullptr, records + i * length, done) != 0) {
                return take_back_append(t, done, kWriteFailed);
            }
        }
    }
    if (stop_asked(steps)) return take_back_append(t, done, kAppendStopped);
    if (steps.sync && t.dbf->sync() != kErrorNone) {
        report_error(kErrorWritingFile, {t.name});
        return take_back_append(t, done, kWriteFailed);
    }
    // One count for all of them: from here on every record of the append exists.
    if (t.dbf->count_appended(n) != kErrorNone) {
        report_error(kErrorWritingFile, {t.name});
        return take_back_append(t, done, kWriteFailed);
    }
    // Counted is done: a failed sync now only means the disk may not have it all yet.
    if (steps.sync) t.dbf->sync();
    make_current(t, first + n - 1, records + (n - 1) * length);
    return kWriteDone;
}

WriteResult write_record(TableSlot& t, uint32_t recno) {
    const uint32_t count = t.dbf->record_count();
    if (recno > count) {
        report_error(kErrorReadingFile, {t.name, "Record: " + std::to_string(recno)});
        t.changed = false;
        return kWriteFailed;
    }
    if (recno == 0) {
        std::vector<char> record = t.record;  // the buffer stays the refused values on failure
        return append_records(t, record.data(), 1);
    }
    return rewrite_record(t, recno);
}

int rebuild_index(IndexSlot& ix) {
    TableSlot* t = table_at(ix.table);
    if (t == nullptr) return -1;
    DbfFile& dbf = *t->dbf;
    std::vector<char> buffer(size_t(dbf.record_length()));
    bool read_failed = false;
    int built = ix.ndx->rebuild(dbf.record_count(), [&](uint32_t recno, uint8_t* key) {
        const char* record = dbf.mapped_record(recno);
        if (record == nullptr) {
            if (dbf.read(recno, buffer.data()) != kErrorNone) {
                read_failed = true;
                std::memset(buffer.data(), ' ', buffer.size());
            }
            record = buffer.data();
        }
        build_key(ix.key, record, key);
        return true;
    });
    if (read_failed) {
        // The tree holds blank keys for the records that could not be read: the index stays
        // marked until a rebuild reads them all.
        ix.ndx->mark_out_of_step();
        report_error(kErrorReadingFile, {t->name});
        return -1;
    }
    if (built != 0) {
        report_error(is_error_number(built) ? built : kErrorBuildingIndex, {ix.name});
        return -1;
    }
    if (ix.ndx->flush() != 0) {
        report_error(kErrorWritingFile, {ix.name});
        return -1;
    }
    t->cursor_on_current = false;
    return 0;
}

int seek_index(const TableSlot& t) {
    if (t.order >= 0) return t.order;
    return t.indexes.empty() ? -1 : t.indexes.back();
}

}  // namespace tables

void tables_reset_for_tests() {
    tables::TablesState& s = tables::state();
    s.indexes.clear();  // index objects close their files
    for (tables::TableSlot& t : s.tables) {
        if (t.open && t.locked) t.dbf->file().unlock();
    }
    s.tables.clear();
    s.expected_indexes.clear();
    s.expected_tables.clear();
    s.selected = -1;
    s.lock_mode = LockMode::kLockOnRead;
    s.initialised = false;
    s.date_text.clear();
    s.field_text[0] = 0;
    s.expr_text[0] = 0;
}

namespace {
const bool kTablesResetRegistered = tables::register_state_reset(&tables_reset_for_tests);
}  // namespace
