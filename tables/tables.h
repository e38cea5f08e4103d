// The table layer: dBASE III tables (.DBF) with single-key index files (.NDX) in the current
// directory, worked on through plain functions over one process-wide state (the selected table,
// each table's ordering index and record buffer).
//
// Conventions:
// - Table and index references are small non-negative integers; -1 means failure.
// - A field handle names a table and one of its fields (table ref in the high 16 bits, field
//   number in the low 16 bits), so a field can be read whichever table is selected.
// - Names of files and fields are taken in upper case; ".DBF" or ".NDX" is added to a name that
//   has no extension.
// - Failures are shown through the installed error reporter (error_hook.h) with the error number
//   and extra lines, and the operation returns a negative result. Nothing throws.
#pragma once

#include <cstdint>
#include <vector>

using FieldHandle = int32_t;

// A record filter: consulted only by table_copy_via_backup. Above 0 leaves the current record
// out of the copy, below 0 stops the copy, 0 keeps the record.
using RecordFilter = int (*)();

// --- Start and tables -------------------------------------------------------------------------

// Prepares the layer once and runs the start hook (error_hook.h), which starts the screen toolkit.
// It also makes the process safe for the layer's files (prepare_process_for_files in file.h):
// SIGXFSZ is ignored, so that a write beyond the file-size limit fails with EFBIG and is reported
// as error 160; and a table or index file another program cuts short while it is mapped ends the
// program cleanly (the fatal signal hook, one line naming the file on standard error, exit code
// 1) instead of killing it with SIGBUS.
int table_init();
// Selects an open table of that name, or opens it and takes its whole-file lock (waiting and
// retrying once a second while another process holds it). A table open without its lock (through
// table_use_other) takes it now, waiting the same way. Returns the table reference or -1.
int table_use(const char* name);
// As table_use, without taking the whole-file lock; an open table is only selected.
int table_use_other(const char* name);
// Makes the table selected; returns the reference selected before. An unknown ref changes nothing.
int table_select(int table_ref);
// Writes changed records, closes index files, stamps the header, unlocks and closes every table.
int table_close_all();
// Lets go of every table and index without writing a byte: no record written back, no index
// block flushed, no header stamped; locks released. For a run that only read the books (the
// homebooks tool's reports); a change not yet written is lost.
void table_release_all();

// --- Index files ------------------------------------------------------------------------------

// Returns the reference of an index open under that name (changing nothing), or opens it for the
// selected table and makes it the ordering index. A file that is not a sound index header is
// reported as error 320 with a line saying what is wrong. A file marked "not closed cleanly" is
// rebuilt from the table before use.
int index_use(const char* name);
// As index_use, for a program that knows what the file must hold: a file whose key expression
// (compared in upper case) or unique flag is not the one given is reported as error 320 with a
// line saying what differs, and not used (-1), so that a reindex writes it anew. The expectation
// stays for the run: a later index_use of the file checks the same. With the
// table's lock held, a non-unique index whose key count is not the table's record count (it was
// not open while the table changed) is reported as error 330 and rebuilt from the table.
int index_use_expecting(const char* name, const char* expression, bool unique);
// Finds an open index by file name; -1 without a message when absent.
int index_ref(const char* name);
// Makes that index (one of the selected table's) the ordering index; -1 or a foreign reference
// gives record-number order. Returns the ordering index before. Does not move the record pointer.
int index_select(int index_ref);
// The ordering index of the selected table, or its most recently opened index when none is chosen.
int index_current();
// "C", "N" or "D".
const char* index_key_type(int index_ref);
// The index's file name (for example "HACC3.NDX").
const char* index_name(int index_ref);
// The open index files of a table, in the order they were opened.
std::vector<int> index_list(int table_ref);
// Rebuilds that index from its table, or with -1 every open index of the selected table.
int index_reindex(int index_ref);
// Writes the index file anew for the selected table from the key expression, whatever the file
// holds now or when it is missing, and fills it from the table: an index open under that name
// keeps its reference (and the table its ordering index), any other is opened and becomes the
// ordering index as index_use makes it. Returns the index reference, or -1 after reporting.
int index_recreate(const char* name, const char* expression);

// --- Moving -----------------------------------------------------------------------------------

// What a move did. The values are the table layer's own (callers have always compared with them).
enum MoveResult : int {
    kMoveFailed = -1,  // reported; the position is not to be trusted
    kMoveDone = 0,     // on the record asked for
    kMoveAtTop = 1,    // a skip backwards passed the first record: on the first, table_bof() true
    kMoveAtEnd = 3,    // after the last record (or the table is empty): table_eof() true
};

// What a seek found, in the selected table's seek index (its ordering index, or else the index
// opened last).
enum SeekResult : int {
    kSeekFailed = -1,      // reported (no table, no index, an unreadable index)
    kSeekFound = 0,        // on the first record whose key equals the value
    kSeekFoundPrefix = 1,  // character keys: on a key that starts with the text and goes on
    kSeekNextGreater = 2,  // no equal key: on the first greater one
    kSeekAtEnd = 3,        // no equal or greater key: after the last record, table_eof() true
};

MoveResult table_top();                // kMoveDone, or kMoveAtEnd when the table is empty
MoveResult table_bottom();             // kMoveDone, or kMoveAtEnd when the table is empty
MoveResult table_skip(int32_t count);  // kMoveDone, kMoveAtEnd or kMoveAtTop
MoveResult table_go(int32_t recno);    // kMoveDone, or kMoveFailed (error 140) beyond the table
bool table_eof();
bool table_bof();
SeekResult table_seek_number(double value);
// A text of a number or date seeks as that value in numeric and date indexes; an empty text finds
// the first entry of a character index.
SeekResult table_seek_text(const char* text);
int32_t table_reccount();
int32_t table_recno();

// A walk filter: the records the walks of one table see. keeps is given a record's bytes as they
// are stored (the deletion flag first, the fields at their offsets) and the context, and says
// whether the record is in the walk.
struct WalkFilter {
    bool (*keeps)(const char* record, const void* context) = nullptr;
    const void* context = nullptr;
};
// Sets the walk filter of an open table (keeps null: none, as every table opens). With one set,
// table_top, table_bottom, table_skip and the seeks step over each record it refuses, in the
// direction of the move (a seek forward, in its index), so that they give what they would give
// if those records were not in the table: a skip counts kept records only, kMoveAtTop leaves the
// first kept record current, a seek finds the first kept record whose key equals the value or
// else the first greater one. table_go still goes to the record it names and table_reccount
// counts every record. The context must stay valid while the filter is set. 0, or -1 for a ref
// that names no open table.
int table_walk_filter(int table_ref, WalkFilter filter);

// --- Records ----------------------------------------------------------------------------------

// What a write of the record buffer did (table_append, record_write, record_stage,
// table_append_staged). Negative means failed and already reported: nothing was written.
enum WriteResult : int {
    kWriteRefusedUnique = -3,  // a unique index holds the key for another record (error 340)
    kWriteFailed = -1,         // reported
    kWriteDone = 0,
    kWriteStopped = -4,  // a batch asked to stop before its count: nothing added or said
};

// Blanks the record buffer and clears its deletion mark: the start of every new entry.
void record_blank();
// Appends the record buffer as a new record with its keys in every open index; it becomes
// current. A refused or failed append adds nothing and changes no record: the table is after its
// last record with the refused values in the buffer, not marked changed.
WriteResult table_append();
// Writes the record buffer as record recno; 0 appends. A refused or failed write leaves the
// record and its keys as they were and the record current, with the refused values in the
// buffer, not marked changed.
WriteResult record_write(int32_t recno);
// A posting of several records that must land whole: record_stage keeps a copy of the record
// buffer (built with record_blank and the field_assign calls) and gives the buffer back the
// current record's values; table_append_staged appends every record staged since as one unit
// (the records first, then one count for all of them), so that a crash or failure leaves all of
// them or none. The last appended becomes current. record_stage fails only without a selected
// table; table_append_staged as table_append. The staged records are forgotten either way.
WriteResult record_stage();
WriteResult table_append_staged();
// What table_append_batch did.
enum BatchResult : int {
    kBatchAppended = 0,
    kBatchFailed = -1,   // reported; nothing added
    kBatchRefused = -3,  // a unique index refused a key (error 340 reported); nothing added
    kBatchStopped = -4,  // the stop question said stop before the count: nothing added or said
};
// Asked between the steps of a batch (before its first write, every few hundred keys, before its
// count): true stops it.
using BatchStop = bool (*)();
// Appends every record staged since (record_stage) as one unit, as table_append_staged does, for
// a batch of any size whose stop must leave no trace: the table's batch journal
// (tables/batch_journal.h), naming the count before and the number of records, is written and
// synced before the first byte of the batch; a refused write (an error, a full disk, the
// file-size limit) or a stop before the count takes the batch back at once; a process killed
// before the count leaves the journal, and the next opening of the table takes the batch back and
// says so in a line naming `what` ("an import cut short was taken back: nothing of it was
// added"). what is one lower-case word; stop may be null. The table is synced before and after
// the count. The staged records are forgotten either way.
BatchResult table_append_batch(const char* what, BatchStop stop);
int record_delete(int32_t recno);
int record_recall(int32_t recno);
int record_deleted();  // 1 when the current record carries the deletion mark
// Clears the changed mark of the selected table's current record, so the next move does not
// write the edits back; the caller then reads the record again.
void record_discard_changes();
// The same for every open table: nothing pending is written by a later close.
void record_discard_all_changes();
// Clears the deletion mark in the record buffer only: nothing is written and the record is not
// marked changed. A new record made as a copy of the current one starts this way.
void record_clear_deletion_mark();
// Locks and lock modes. The one user of the books holds every table's whole-file lock for the
// run (table_use), so a record lock is always granted and no mode takes or waits for a lock: the
// layer keeps the mode and gives it back, so that a screen can set one and put back the one
// before.
enum class LockMode : int {
    kLockOnRead = 0,    // the mode at start: a record read is locked
    kNoLockOnRead = 2,  // no lock is taken on reading (the browse screen's mode)
};
// What table_unlock releases.
enum class UnlockScope : int {
    kAllRecords = -1,  // every record lock of this program on the selected table
};
// 0, or -1 when no table is selected.
int record_lock(int32_t recno);
// 0.
int table_unlock(UnlockScope what);
// Sets the lock mode; returns the mode before.
LockMode table_lock_mode(LockMode mode);
int table_flush(int table_ref);
int table_pack();
int table_filter_add(RecordFilter filter);
int table_filter_clear();

// What table_copy_via_backup does with a ".BAK" of the table's name left from before.
enum class BackupSafety {
    kReplaceBackup,         // it is written over
    kRefuseExistingBackup,  // it is error 100 and nothing changes (the programs' pack)
};
// Rewrites the selected table through its filters and its ".BAK" (the records the filters keep,
// in record-number order); the table keeps its reference, its field handles, its ordering index
// and its filters, and every index is rebuilt. Returns the table's reference, or -1 after
// reporting.
int table_copy_via_backup(BackupSafety safety);

// --- Fields -----------------------------------------------------------------------------------

FieldHandle f4ref(const char* name);
double field_double(FieldHandle field);
int32_t field_int(FieldHandle field);
const char* field_str(FieldHandle field);  // overwritten by the next field_str
int field_len(FieldHandle field);          // -1 for a bad handle
// Where the field's bytes start in its table's records (the deletion flag at 0); -1 for a bad
// handle. For walk filters, which are given a record's bytes.
int field_offset(FieldHandle field);
void field_assign_double(FieldHandle field, double value);
void field_assign_int(FieldHandle field, int32_t value);
void field_assign_str(FieldHandle field, const char* text);

// What entry forms need to edit a field in place in its table's record buffer.
char field_type(FieldHandle field);     // 'C', 'N', 'D', 'L', 'M' or 'F'; 0 for a bad handle
int field_decimals(FieldHandle field);  // -1 for a bad handle
const char* field_name(FieldHandle field);
char* field_ptr(FieldHandle field);  // the field's bytes in the record buffer, null if bad
// The same with the field's width in *length, in one look-up of the handle.
const char* field_bytes(FieldHandle field, int* length);
void field_changed(FieldHandle field);  // marks the field's table's current record changed

// --- Expressions and dates --------------------------------------------------------------------

// "date()" gives today as CCYYMMDD, "time()" the time as HH:MM:SS; null for anything else.
const char* expr_value(const char* expression);
// Formats a CCYYMMDD date through a picture of CC, YY, MM, DD and MMM... (month name).
const char* date_format(const char* date, const char* picture);
