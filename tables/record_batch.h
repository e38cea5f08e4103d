// A batch: changes of existing records of the selected table, and new records, written as one
// unit through the update journal (update_journal.h), so that a failure or a stop at any moment
// leaves all of them or none, and the next table_use takes back a batch a stop cut short. For
// work that changes many records at once (marking the entries a bank statement cleared) and may
// add some with them.
#pragma once

#include "tables/tables.h"

// Keeps a copy of the record buffer as the new contents of the current record (made current by
// table_go or a move, then changed with the field_assign calls) for the next table_write_batch,
// and gives the buffer back the record's values as they are on disk: nothing writes the change
// before the batch does. A record staged twice is written once, as staged last. kWriteFailed
// after reporting when no table is selected or it stands on no record.
WriteResult record_stage_change();

// Writes every change staged by record_stage_change and appends every record staged by
// record_stage since, as one unit: the update journal first (written and synced), then each
// changed record with its index keys, then the new records as table_append_staged appends them,
// the table synced, and the journal removed. A unique index refusing a key (kWriteRefusedUnique)
// or a failed write (kWriteFailed, reported) takes back whatever of the batch was written, so
// that the table and its indexes are as they were; should that fail too, the journal stays and
// the next table_use takes the batch back, and the indexes stay marked until then. The staged
// changes and records are forgotten either way. After success the last record written is
// current; after a failure the table is after its last record.
WriteResult table_write_batch();
