// Posting new entries to HOMEACC2 from a form, as the cash posting and the multiple entry forms
// both do once their posting question has been answered yes (books/posting_questions.h).
#pragma once

#include "books/entry_posting.h"

namespace accounts {

// One new entry of HOMEACC2 (book: its ACC_NO); its REC is always 0.
using books::NewEntry;

// Appends the entry to the selected table, built from a blank, undeleted record. An entry whose
// date is neither blank nor a real date is never written: false, nothing appended.
bool append_new_entry(const NewEntry& entry);
// Appends the n entries of one posting to the selected table as one unit
// (books::append_entries over HOMEACC2's fields): all of them land or none.
bool append_new_entries(const NewEntry* entries, int n);

}  // namespace accounts
