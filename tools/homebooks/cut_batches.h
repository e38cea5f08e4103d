// Before a command of homebooks reads or writes the books: a batch of records (an import) that a
// stop cut short is taken back, as a program's opening of the table would take it back, and said
// in one line ("homebooks: HOMEACC2.DBF: an import cut short was taken back: nothing of it was
// added"); the index files of the table that the batch had marked are then written anew from
// the table, so that the books are sound at once. A table another program holds is left to it
// (the command then finds the books in use).
#pragma once

#include <ostream>

namespace homebooks {

void take_back_cut_batches(std::ostream& err);

}  // namespace homebooks
