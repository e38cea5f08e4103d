// The update journal of a table <NAME>.DBF: what the records of one batch (table_write_batch,
// record_batch.h) were before it and are to be after it, and the record count before it. It is
// written and synced before the batch changes the first record and removed once every change is
// on disk, so that a batch cut short at any moment is taken back whole by the next table_use of
// the table. The layout and the order of writes are drawn in update_journal.cc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/dbf.h"

namespace tables {

struct UpdateJournal {
    std::string table;              // the table file, e.g. "HOMEACC2.DBF"
    uint32_t record_length = 0;     // of the table
    uint32_t count_before = 0;      // the table's record count before the batch
    std::vector<uint32_t> changed;  // the numbers of the records changed, each once
    std::vector<char> before;       // changed.size() x record_length: each record as it was
    std::vector<char> after;        // the same: each record as the batch writes it
    std::vector<char> appended;     // the records appended, count_before + 1 on, one after another

    uint32_t appended_count() const {
        return record_length == 0 ? 0 : uint32_t(appended.size() / record_length);
    }
};

std::string update_journal_name(const std::string& table_name);  // "<NAME>.UP$"

// True when a batch of the table was cut short: its journal is there. Until a program opens the
// table with its lock and takes the batch back, the table may hold part of the batch.
bool update_pending(const std::string& table_name);

// Writes the journal under its draft name "<NAME>.UP_", syncs it and renames it "<NAME>.UP$".
// 0, or -1 (nothing reported; no journal and no draft are left).
int write_update_journal(const UpdateJournal& journal);

// The batch is over: removes "<NAME>.UP$" (or renames it to its draft name, which is never read,
// when it cannot be removed). 0, or -1 when neither worked (nothing reported).
int retire_update_journal(const std::string& table_name);

// Writes back the records of the journal as they were before the batch and cuts the table to
// its count before it (dropping records appended, counted or not), then syncs it. Index files
// are not touched: every index a batch changes was marked "not closed cleanly" before it
// changed. 0, or an error number (error_numbers.h).
int restore_before_batch(DbfFile& dbf, const UpdateJournal& journal);

// At table_use: a batch of the table cut short is finished or taken back, under the table's
// lock (locked: the caller holds it; otherwise it is taken for the repair when no other program
// holds it, and nothing is done when one does). A table that holds the whole batch keeps it;
// one that holds part of it (or the appended records past its count) is put back as it was
// before the batch; one changed since by some other writer is left as it is, which is reported
// once. The journal goes in every case, and a draft of one is removed. 0, or -1 after reporting
// a journal that cannot be read or is not this table's: the table must not be used then.
int take_back_interrupted_batch(DbfFile& dbf, const std::string& table_name, bool locked);

}  // namespace tables
