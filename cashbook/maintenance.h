// The two maintenance actions of the main menu: rebuilding every index file, and removing for
// good the records marked for deletion. Both are the shared actions of books/maintenance.h over
// the cashbook description, with the cashbook program's progress lines.
#pragma once

namespace cashbook {

// "7 Reindex Options,Cashbook & Names ": clears the screen and rebuilds all seven index files
// from their tables (HOM1 first, before any line is written), writing its progress into the main
// menu's background window; awaits no key. Takes the index references again, so that the rest
// of the run uses the rebuilt files.
void reindex_all();

// "8 Pack items awaiting deletion     ": packs HOME1 in place, rewrites HOMECB through
// HOMECB.BAK, and packs HOME3 in place (selected without taking its lock: it holds it since
// start-up), leaving out every record marked for deletion. A leftover HOMECB.BAK stops the
// entries' copy (error 100) and leaves the entries as they were; the pack goes on with the
// names. Ends with the box "Press a key to continue  !".
void pack_all();

}  // namespace cashbook
