// `homebooks backup [DIR]` and `homebooks restore DIR`: a copy of the books taken whole, and the
// books put back from one.
//
// backup copies the ten files of every program's set in the books folder (the current directory)
// into DIR, by default backups/CCYY-MM-DD-HHMMSS/ of the books folder (made when missing; a DIR
// already holding a file of a set is refused), holding every table's lock meanwhile so that no
// program changes the books during the copy; each copy is synced. It then checks the copy as
// `check` does, writes the check's lines and says where the copy is: 0 when the copy is
// consistent, 1 when it is not (the copy stays: the books were so).
//
// restore checks the backup in DIR as `check` does and refuses one that is not consistent; then
// copies its files into the books folder under draft names (<NAME>.RS_), moves every file of the
// sets it restores that lies in the books folder (the tables and index files, and whatever a
// program or tool left beside them under their names: backups of a pack, journals, drafts) into
// backups/before-restore-CCYY-MM-DD-HHMMSS/, never deleting any, and renames the drafts into
// place. The backup itself is left as it was. A restore stopped part way can be run again: what
// the books folder then holds of the sets goes into a new before-restore folder.
//
// Both refuse books a program has open (exit 2), a pack cut short that a program has not yet
// finished, and an init cut short.
#pragma once

#include <ostream>
#include <string>

namespace homebooks {

// 0, 1 with *error set (or the check's lines on out), kExitInUse (2) with *error set.
int backup_books(const std::string& dir, std::ostream& out, std::string* error);
int restore_books(const std::string& dir, std::ostream& out, std::string* error);

}  // namespace homebooks
