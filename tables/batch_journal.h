// The batch journal: the description, on disk, of a batch of records being appended to a table
// as one unit (table_append_batch: an import's lines), written before the first byte of the batch
// so that whoever opens the table next can take back a batch a stop cut short. It is of the same
// kind as the rewrite journal (rewrite_journal.h): a few lines of text beside the table, written
// under a draft name, synced and renamed into place. The layout and the order of writes are drawn
// in batch_journal.cc.
#pragma once

#include <cstdint>
#include <string>

#include "tables/dbf.h"

namespace tables {

struct BatchJournal {
    std::string table;  // the table file, e.g. "HOMEACC2.DBF"
    std::string what;   // who appends, in a word for the messages: "import"
    uint32_t count_before = 0;
    uint32_t records = 0;  // the records of the batch
    uint32_t record_length = 0;
};

std::string batch_journal_name(const std::string& table_name);        // "<NAME>.AP$"
std::string batch_journal_draft_name(const std::string& table_name);  // "<NAME>.AP_"

// Writes the journal under its draft name, syncs it and renames it into place. 0, or -1
// (nothing reported, nothing left).
int write_batch_journal(const BatchJournal& journal);
// Removes the journal of the table (renamed to its draft name when it cannot be removed). 0, or
// -1 when it is still there.
int remove_batch_journal(const std::string& table_name);

// True when a batch journal or its draft lies beside the table.
bool batch_left_behind(const std::string& table_name);

// What opening found of a batch journal and did about it.
enum class BatchFinding {
    kNone,          // no journal (a draft, never read, is removed)
    kTakenBack,     // the batch was not counted: every byte of it past the count was cut off
    kCompleted,     // the batch was counted before the stop: only the journal went
    kChangedSince,  // the table's count is neither: the table was left as it is
    kUnreadable,    // not a journal of this table: left where it is, the table as it is
};

struct BatchOutcome {
    BatchFinding finding = BatchFinding::kNone;
    std::string line;  // what to tell the user: empty for kNone and kCompleted
};

// With the table's lock held, before anything reads the table: finishes the business of a batch
// a stop cut short (see the table at the top of batch_journal.cc). A cut that fails keeps the
// journal for the next opening and is said in the line.
BatchOutcome take_back_cut_batch(DbfFile& dbf, const std::string& table_name);

}  // namespace tables
