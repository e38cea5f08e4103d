// Posting new entries to HOMECB from the multiple cashbook form once its posting question has
// been answered yes (books/posting_questions.h).
#pragma once

#include "books/entry_posting.h"

namespace cashbook {

// One new entry of HOMECB (book: its CB_NO); its REC is always 0 (outstanding).
using NewEntry = books::NewEntry;

// Appends the n entries of one posting to the selected table as one unit
// (books::append_entries over HOMECB's fields): all of them land or none.
bool append_new_entries(const NewEntry* entries, int n);

}  // namespace cashbook
