// Starting the layer, opening, selecting, flushing and closing tables, and the whole-file lock.

#include "tables/batch_journal.h"
#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/rewrite_journal.h"
#include "tables/table_rewrite.h"
#include "tables/table_state.h"
#include "tables/table_tail.h"
#include "tables/update_journal.h"

using namespace tables;

namespace {

constexpr size_t kFirstRoom = 10;

// Takes the whole-file lock, retrying once a retry interval while another process holds it.
int lock_whole_file(File& file, const std::string& name) {
    bool told = false;
    for (;;) {
        int got = file.lock(false);
        if (got == 0) {
            if (told) notify_wait(name, false);
            return 0;
        }
        if (got < 0) {
            if (told) notify_wait(name, false);
            return -1;
        }
        if (!told) {
            notify_wait(name, true);
            told = true;
        }
        pause_while_waiting(name);
    }
}

int find_open_table(const std::string& name) {
    TablesState& s = state();
    for (size_t i = 0; i < s.tables.size(); ++i) {
        if (s.tables[i].open && s.tables[i].name == name) return int(i);
    }
    return -1;
}

// What opening learnt of the bytes past the table's count.
struct TailFound {
    bool kept = false;  // bytes no write of this layer explains, kept as they are
    std::string line;
};

// Judges the bytes past the count (table_tail.h) and acts on the verdict.
void settle_tail_on_opening(DbfFile& dbf, const std::string& name, const TableExpectation* expected,
                            TailFound* found) {
    if (dbf.excess_bytes() == 0) return;
    const TailVerdict verdict = judge_tail(dbf, name, expected ? &expected->indexes : nullptr);
    if (settle_tail(dbf, verdict) != kErrorNone) {
        report_error(kErrorWritingFile, {name});
        found->kept = true;
        found->line = name + ": the bytes past the last counted record could not be settled";
        return;
    }
    if (verdict.kind == TailKind::kCountedOut || verdict.kind == TailKind::kUnexplained) {
        report_error(kErrorNotADatabase, {verdict.line});
    }
    if (verdict.kind == TailKind::kUnexplained) {
        found->kept = true;
        found->line = verdict.line;
    }
}

// With the table's lock held, before anything reads the table: a batch a stop cut short taken
// back, a rewrite cut short finished or discarded (its refill, batch after batch past the count,
// starts again from an empty table), then the bytes past the count judged. 1 when the rewrite
// refilled the table, 0 otherwise, -1 after reporting when the table must not be used.
int settle_on_opening(DbfFile& dbf, const std::string& name, bool rewrite_left, bool batch_left,
                      const TableExpectation* expected, TailFound* tail) {
    if (batch_left) {
        const BatchOutcome batch = take_back_cut_batch(dbf, name);
        if (!batch.line.empty()) {
            report_error(
                batch.finding == BatchFinding::kTakenBack ? kErrorWritingFile : kErrorNotADatabase,
                {name, batch.line});
        }
    }
    const int finished = rewrite_left ? finish_interrupted_rewrite(dbf, name) : 0;
    if (finished < 0) return -1;
    settle_tail_on_opening(dbf, name, expected, tail);
    return finished;
}

// A table first opened without its lock (table_use_other) takes it when table_use names it: the
// program means to hold it from then on. The wait is the one of a first opening. A lock that
// cannot be taken is reported; the table stays open and selected, unlocked. The record count is
// read again, and what the opening could not settle without the lock is settled now; indexes
// already open follow a table that this refilled.
void take_lock_of_open_table(TableSlot& t) {
    if (t.locked) return;
    if (lock_whole_file(t.dbf->file(), t.name) != 0) {
        report_error(kErrorLockingFile, {t.name});
        return;
    }
    t.locked = true;
    if (t.settled) return;
    t.settled = true;
    // The header read without the lock may be older than what the program that held it wrote.
    const uint32_t count_before = t.dbf->record_count();
    if (t.dbf->reread_count() != kErrorNone) report_error(kErrorReadingFile, {t.name});
    TailFound tail;
    const int finished =
        settle_on_opening(*t.dbf, t.name, rewrite_left_behind(t.name), batch_left_behind(t.name),
                          table_expectation(t.name), &tail);
    t.tail_kept = tail.kept;
    t.tail_line = tail.line;
    if (finished == 1) {
        t.refilled_on_open = true;
        rebuild_indexes(t);
    }
    if (finished == 1 || t.dbf->record_count() != count_before) unposition(t);
}

int open_table(const char* table_name, bool take_lock) {
    TablesState& s = state();
    std::string name = file_name(table_name, ".DBF");
    int open_ref = find_open_table(name);
    if (open_ref >= 0) {
        s.selected = open_ref;
        if (take_lock) take_lock_of_open_table(s.tables[size_t(open_ref)]);
        return open_ref;
    }
    // A table that does not open leaves no table selected, so that what the caller does next
    // with it reports "No Open Database" rather than working on some other table.
    s.selected = -1;

    int os_error = 0;
    std::unique_ptr<File> file = file_system().open(name, OpenMode::kReadWrite, &os_error);
    if (!file) {
        report_error(kErrorOpeningFile, {name});
        return -1;
    }
    // The lock comes before the header is read, so that the header read is the one another
    // program left behind when it let go.
    bool locked = false;
    if (take_lock) {
        if (lock_whole_file(*file, name) != 0) {
            report_error(kErrorLockingFile, {name});
            return -1;
        }
        locked = true;
    }
    // What a write cut short left (a batch, bytes past the count, a rewrite) is settled before
    // anything reads the table, under the lock: without the lock for the run, only when no other
    // program holds it (one may be writing right now). The lock for the repair, too, comes before
    // the header is read.
    const bool rewrite_left = rewrite_left_behind(name);
    const bool batch_left = batch_left_behind(name);
    const bool lock_for_repair = (rewrite_left || batch_left) && !locked && file->lock(false) == 0;
    int error = 0;
    std::string problem;
    std::unique_ptr<DbfFile> dbf = DbfFile::from_file(name, std::move(file), &error, &problem);
    if (!dbf) {
        if (problem.empty()) {
            report_error(error, {name});
        } else {
            report_error(error, {name, problem});
        }
        return -1;
    }
    // A table of another layout is not the program's: refused before anything of it is changed.
    const TableExpectation* expected = table_expectation(name);
    if (expected != nullptr) {
        if (std::string refusal = layout_refusal(*expected, *dbf); !refusal.empty()) {
            report_error(kErrorNotADatabase, {name, refusal});
            return -1;
        }
    }
    // A batch of record changes cut short (update_journal.h) is finished or taken back first.
    if (take_back_interrupted_batch(*dbf, name, locked || lock_for_repair) < 0) {
        if (lock_for_repair) dbf->file().unlock();
        return -1;
    }
    int finished = 0;
    TailFound tail;
    if (locked || lock_for_repair) {
        finished = settle_on_opening(*dbf, name, rewrite_left, batch_left, expected, &tail);
        if (lock_for_repair) dbf->file().unlock();
        if (finished < 0) return -1;
    } else if (dbf->excess_bytes() > 0) {
        // Without the lock nothing is judged or said (another program may be appending right
        // now), and nothing is written over those bytes until the lock is taken.
        tail.kept = true;
        tail.line = name + ": bytes past the count are looked at once the table's lock is taken";
    }

    if (s.tables.capacity() == 0) s.tables.reserve(kFirstRoom);
    TableSlot slot;
    slot.open = true;
    slot.locked = locked;
    slot.refilled_on_open = finished == 1;
    slot.settled = locked;
    slot.tail_kept = tail.kept;
    slot.tail_line = tail.line;
    slot.name = name;
    slot.record.assign(size_t(dbf->record_length()), ' ');
    slot.stored.assign(size_t(dbf->record_length()), ' ');
    slot.dbf = std::move(dbf);
    s.tables.push_back(std::move(slot));
    int ref = int(s.tables.size()) - 1;
    unposition(s.tables.back());
    s.selected = ref;
    return ref;
}

// Writes the changed record and every changed index block of one table.
int flush_table(TableSlot& t) {
    int result = write_back(t) < 0 ? -1 : 0;
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix != nullptr && ix->ndx->flush() != 0) {
            report_error(kErrorWritingFile, {ix->name});
            result = -1;
        }
    }
    return result;
}

}  // namespace

int table_init() {
    TablesState& s = state();
    if (s.initialised) return 0;
    s.initialised = true;
    // A full disk, the file-size limit or a file cut short by another program becomes an error
    // or a clean end, never a signal that kills the program.
    prepare_process_for_files();
    s.tables.reserve(kFirstRoom);
    s.indexes.reserve(kFirstRoom);
    run_start_hook();
    return 0;
}

int table_use(const char* name) {
    return open_table(name, true);
}

int table_use_other(const char* name) {
    return open_table(name, false);
}

int table_select(int table_ref) {
    TablesState& s = state();
    int before = s.selected;
    if (table_at(table_ref) != nullptr) s.selected = table_ref;
    return before;
}

int table_flush(int table_ref) {
    if (table_ref == -1) {
        int result = 0;
        for (TableSlot& t : state().tables) {
            if (t.open && flush_table(t) != 0) result = -1;
        }
        return result;
    }
    TableSlot* t = table_at(table_ref);
    if (t == nullptr) return -1;
    return flush_table(*t);
}

void table_release_all() {
    TablesState& s = state();
    // The index files are closed first, with nothing written (no block, no header, no trim).
    for (IndexSlot& ix : s.indexes) {
        if (ix.open && ix.ndx) ix.ndx->close_without_writing();
    }
    s.indexes.clear();
    for (TableSlot& t : s.tables) {
        if (t.open && t.locked) t.dbf->file().unlock();
    }
    s.tables.clear();
    s.selected = -1;
}

int table_close_all() {
    TablesState& s = state();
    int result = 0;
    for (TableSlot& t : s.tables) {
        if (!t.open) continue;
        if (flush_table(t) != 0) result = -1;
        for (int ref : t.indexes) {
            IndexSlot* ix = index_at(ref);
            if (ix == nullptr) continue;
            ix->ndx.reset();
            ix->open = false;
        }
        if (t.dbf->stamp_header() != kErrorNone) {
            report_error(kErrorWritingFile, {t.name});
            result = -1;
        }
        if (t.locked && t.dbf->file().unlock() != 0) {
            report_error(kErrorUnlockingFile, {t.name});
            result = -1;
        }
        t.dbf.reset();
        t.open = false;
    }
    s.tables.clear();
    s.indexes.clear();
    s.selected = -1;
    return result;
}
