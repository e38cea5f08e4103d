// The table layer's process-wide state: the open tables with their record buffers and positions,
// the open index files, the selected table, and the result buffers of the text functions. One
// struct, reached through tables::state(), reset by tables_reset_for_tests().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tables/dbf.h"
#include "tables/expression.h"
#include "tables/ndx.h"
#include "tables/table_expectation.h"
#include "tables/tables.h"

// Closes every table and index without writing anything back or running the start hook, and
// forgets every reference: the layer is as it was before table_init.
void tables_reset_for_tests();

namespace tables {

struct IndexSlot {
    bool open = false;
    int table = -1;    // the table the index belongs to
    std::string name;  // the file name in upper case, e.g. "HACC3.NDX"
    std::unique_ptr<NdxIndex> ndx;
    KeyExpr key;
};

struct TableSlot {
    bool open = false;
    bool locked = false;
    // Opening finished an interrupted rewrite (a pack, or a copy through the .BAK) from its
    // journal: the table changed without its indexes (which may
    // have been rebuilt from the half-refilled table meanwhile), so each is rebuilt as it opens.
    bool refilled_on_open = false;
    // Bytes past the count that no write of this layer explains were found when the table was
    // opened (table_tail.h): they are kept, so nothing is appended and the table is not rewritten
    // (either would lose them); tail_line says why when such a write is refused.
    bool tail_kept = false;
    std::string tail_line;
    // What a write cut short left was settled when the table was opened (with its lock, or with
    // the lock taken for the repair); a table opened while another program held it settles when
    // it takes its lock.
    bool settled = false;
    std::string name;  // the file name in upper case, e.g. "HOMEACC2.DBF"
    std::unique_ptr<DbfFile> dbf;
    std::vector<char> record;  // the record buffer the fields are read from and assigned to
    std::vector<char> stored;  // the current record as it is on disk (for its old index keys)
    uint32_t recno = 0;        // 0: not positioned yet; count + 1: after the last record
    bool eof = false;
    bool bof = false;
    bool changed = false;
    // Records made ready by record_stage for the next table_append_staged, one after another.
    std::vector<char> staged;
    uint32_t staged_count = 0;
    // Changes of existing records made ready by record_stage_change for the next
    // table_write_batch (record_batch.h): their numbers, and their new bytes one after another.
    std::vector<uint32_t> staged_change_recnos;
    std::vector<char> staged_changes;
    int order = -1;            // the ordering index, -1 for record-number order
    std::vector<int> indexes;  // index references in the order they were opened
    std::vector<RecordFilter> filters;
    WalkFilter walk_filter;  // the records the moves and seeks see (table_walk_filter)
    // Position of the current record in the ordering index, when cursor_on_current is true.
    NdxIndex::Cursor cursor;
    bool cursor_on_current = false;
};

// What a program expects of an index file it opens (index_use_expecting): its key expression and
// unique flag. Kept by file name for the run, so that a later index_use of the same file checks
// the same.
struct IndexExpectation {
    std::string expression;  // empty: whatever the file holds
    bool unique = false;
};

struct TablesState {
    bool initialised = false;
    std::vector<TableSlot> tables;
    std::vector<IndexSlot> indexes;
    std::map<std::string, IndexExpectation> expected_indexes;  // by file name, e.g. "HACC3.NDX"
    std::map<std::string, TableExpectation> expected_tables;   // by file name, "HOMEACC2.DBF"
    int selected = -1;
    LockMode lock_mode = LockMode::kLockOnRead;
    char field_text[257] = {};
    std::string date_text;
    char expr_text[16] = {};
};

TablesState& state();

// Lookups: null when the reference names nothing open.
TableSlot* table_at(int ref);
TableSlot* selected_table();
IndexSlot* index_at(int ref);
int table_ref_of(const TableSlot& t);

// Reports error 240 "No Open Database" with the line "When Calling '<operation>()'" (and
// extra_line after it when given); returns the reporter's key.
int report_no_open_table(const char* operation, const char* extra_line = nullptr);
// The selected table, or null after reporting that no table is open for `operation` (a function
// name such as "table_append").
TableSlot* selected_or_report(const char* operation);

// Upper-cases a name and adds the extension (".DBF", ".NDX") when it has none.
std::string file_name(const char* name, const char* extension);
// The same name with its extension replaced, e.g. "HOMEACC2.DBF" -> "HOMEACC2.BAK".
std::string with_extension(const std::string& name, const char* extension);

// Record buffer helpers.
void blank_buffer(TableSlot& t);
// Leaves the table after its last record: blank buffer, recno = count + 1, end-of-file set.
void go_eof(TableSlot& t);
// Leaves the table positioned on no record with a blank buffer (after opening and packing).
void unposition(TableSlot& t);
// Reads record recno into the buffer and makes it current. 0, or -1 after reporting 140.
int read_current(TableSlot& t, uint32_t recno);
// Writes a changed current record back (with its index keys). 0, or negative.
int write_back(TableSlot& t);
// Writes the buffer as record recno (0 appends) and brings every open index up to date; the
// record becomes current. A refused or failed write changes no record and no index: the buffer
// keeps the refused values, not marked changed (nothing writes them later unless asked again), and
// the table is on record recno as it is on disk, or for an append after its last record.
WriteResult write_record(TableSlot& t, uint32_t recno);
// What append_records does between its steps.
struct AppendSteps {
    // Asked before the first write, every few hundred keys and before the count: true takes the
    // append back (kAppendStopped).
    bool (*stop)() = nullptr;
    // The table is synced before the count is raised and after it (a batch under its journal).
    bool sync = false;
};
// append_records' result when steps.stop asked it to stop: nothing added, nothing reported.
constexpr WriteResult kAppendStopped = kWriteStopped;
// Appends n records (n x the record length, in order) as one unit: every index is marked "not
// closed cleanly", the records are written after the counted ones, their keys go into the
// indexes, and the count is raised once for all of them, so that a crash at any point leaves all
// of them or none. A failure (or a stop) before the count takes the keys back and cuts the bytes
// past the count off at once. A table whose bytes past the count were kept at opening refuses
// (refuse_when_tail_kept). The last becomes current. The result as write_record's, or
// kAppendStopped.
WriteResult append_records(TableSlot& t, const char* records, uint32_t n,
                           const AppendSteps& steps = {});
// Refuses a write that would overwrite or cut off bytes past the count kept at opening (error
// 200 with the table's name and the line saying why): -1 then, 0 when the table has none.
int refuse_when_tail_kept(const TableSlot& t);
// Rebuilds one index from its table. 0, or -1 after reporting.
int rebuild_index(IndexSlot& ix);
// The index a seek uses: the ordering index, or else the most recently opened one; -1 for none.
int seek_index(const TableSlot& t);

}  // namespace tables
