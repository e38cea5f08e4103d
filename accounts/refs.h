// The references the accounts program keeps for the whole run: its three tables, their seven
// index files and their fields under the roles both programs share (books::BookRefs), and the
// fields only the accounts have, the addresses. Start-up (accounts/start.h) sets them; every
// screen and report reads them.
#pragma once

#include "books/book_refs.h"
#include "books/program_files.h"

namespace accounts {

struct AccountsRefs : books::BookRefs {
    // HOME30: the user's address, and whether statements and account histories print it.
    FieldHandle add1 = -1, add2 = -1, add3 = -1, add4 = -1, pradd = -1;
    // HOME33: each name's address.
    FieldHandle nadd1 = -1, nadd2 = -1, nadd3 = -1, nadd4 = -1;
};

AccountsRefs& refs();
// Forgets every reference (tests call it between runs, with the table layer's own reset).
void refs_reset();

// What the accounts say of their files beyond the description: the order start-up opens them
// in (HOME30 with HOM31; HOMEACC2 with HACC2, HACC3, HACC4; HOME33 with HOM35, HOM36, HOM37,
// each with its lock), the address fields, and the order and progress lines of the reindex and
// the pack.
const books::ProgramFiles& program_files();

}  // namespace accounts
