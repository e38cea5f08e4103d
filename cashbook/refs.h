// The references the cashbook program keeps for the whole run: its three tables, their seven
// index files and their eighteen fields, under the roles both programs share (books::BookRefs;
// the cashbook has no fields of its own). Start-up (cashbook/start.h) sets them; every screen
// and report reads them.
#pragma once

#include "books/book_refs.h"
#include "books/program_files.h"

namespace cashbook {

using CashbookRefs = books::BookRefs;

CashbookRefs& refs();
// Forgets every reference (tests call it between runs, with the table layer's own reset).
void refs_reset();

// What the cashbook says of its files beyond the description: the order start-up opens them in
// (HOME1 with HOM1; HOMECB with HOMIND3, HOMIND4, HOMIND2; HOME3 without its lock, with HOM6,
// HOM7, HOM5: the last index opened orders each table), and the order, selection and progress
// lines of the reindex and the pack.
const books::ProgramFiles& program_files();

}  // namespace cashbook
