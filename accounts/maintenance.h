// The two maintenance actions of the main menu: rebuilding every index file, and removing for
// good the records marked for deletion.
#pragma once

#include <vector>

namespace accounts {

// An index file of a table and the key expression it is built on, as the program knows them.
struct IndexKey {
    const char* index;       // the file name without ".NDX", e.g. "HACC3"
    const char* expression;  // e.g. "ACC_NO"
};

// A table with its index files in the order start-up opens them, and the progress line the
// reindex writes into the current window before it rebuilds them (none when message is null).
struct TableIndexes {
    const char* table;  // the file name without ".DBF", e.g. "HOMEACC2"
    std::vector<IndexKey> indexes;
    int message_row;
    const char* message;
};

// The accounts program's three tables with their seven index files and keys.
const std::vector<TableIndexes>& accounts_tables();
// The key expression of one of those index files (the name without ".NDX"); null for another.
const char* index_expression(const char* index);

// Clears the whole screen, then for each table in turn writes its progress line, selects the
// table and writes each of its index files anew from the table and the key given here
// (index_recreate), whatever state the file was in: damaged, cut short, marked open or missing.
// The indexes are open afterwards and each table keeps the ordering index it had (a table that
// had none is ordered by its last index, as after start-up). A table that does not open is
// reported by the table layer and passed over. Knows nothing of the program that calls it.
void reindex_tables(const std::vector<TableIndexes>& tables);

// "8 Reindex Options,Accounts & Names": rebuilds all seven index files from their tables,
// writing its progress into the main menu's background window (the current window), and takes
// the index references again, so that the rest of the run uses the rebuilt files.
void reindex_all();

// "9 Pack data awaiting deletion": packs the options and names tables in place and rewrites the
// entries table through HOMEACC2.BAK, leaving out every record marked for deletion. A leftover
// HOMEACC2.BAK stops the entries' copy (error 100) and leaves the entries as they were; the pack
// goes on with the names. Ends with "Press a key to continue".
void pack_all();

}  // namespace accounts
