// The two maintenance actions of the main menu: rebuilding every index file, and removing for
// good the records marked for deletion. Both are the shared actions of books/maintenance.h over
// the accounts description, with the accounts program's progress lines.
#pragma once

namespace accounts {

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
