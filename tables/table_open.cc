// Starting the layer, opening, selecting, flushing and closing tables, and the whole-file lock.

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/rewrite_journal.h"
#include "tables/table_rewrite.h"
#include "tables/table_state.h"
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

// A table first opened without its lock (table_use_other) takes it when table_use names it: the
// program means to hold it from then on. The wait is the one of a first opening. A lock that
// cannot be taken is reported; the table stays open and selected, unlocked.
void take_lock_of_open_table(TableSlot& t) {
    if (t.locked) return;
    if (lock_whole_file(t.dbf->file(), t.name) != 0) {
        report_error(kErrorLockingFile, {t.name});
        return;
    }
    t.locked = true;
}

int find_open_table(const std::string& name) {
    TablesState& s = state();
    for (size_t i = 0; i < s.tables.size(); ++i) {
        if (s.tables[i].open && s.tables[i].name == name) return int(i);
    }
    return -1;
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
    // A rewrite (a pack, or the copy through the .BAK) cut short is finished before anything
    // reads the table, under the lock: without the lock for the run, only when no other program
    // holds it (one may be packing right now).
    const bool rewrite_left = rewrite_left_behind(name);
    const bool lock_for_repair = rewrite_left && !locked && file->lock(false) == 0;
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
    // A batch of record changes cut short (update_journal.h) is finished or taken back first.
    if (take_back_interrupted_batch(*dbf, name, locked || lock_for_repair) < 0) return -1;
    // One record and the end marker beyond the counted records are an append cut short before
    // its count was written; with the lock held they are cut off so that the file is consistent
    // again. More than that no write of this layer leaves (the count may be damaged): those bytes
    // are reported and kept for whoever repairs the file. A rewrite cut short is the exception:
    // its table is a copy in progress, whose finishing works from the journal.
    if (locked && dbf->excess_bytes() > 0) {
        if (dbf->tail_is_cut_append() || rewrite_left) {
            dbf->truncate_records(dbf->record_count());
        } else {
            report_error(kErrorNotADatabase, {name, dbf->tail_problem()});
        }
    }
    int finished = 0;
    if (rewrite_left && (locked || lock_for_repair)) {
        finished = finish_interrupted_rewrite(*dbf, name);
        if (lock_for_repair) dbf->file().unlock();
        if (finished < 0) return -1;
    }

    if (s.tables.capacity() == 0) s.tables.reserve(kFirstRoom);
    TableSlot slot;
    slot.open = true;
    slot.locked = locked;
    slot.refilled_on_open = finished == 1;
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
