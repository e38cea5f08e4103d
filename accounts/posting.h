// Posting new entries to HOMEACC2 from a form, as the cash posting and the multiple entry forms
// both do once their posting question has been answered yes (books/posting_questions.h).
#pragma once

#include <cstdint>

namespace accounts {

// One new entry of HOMEACC2; its REC is always 0.
struct NewEntry {
    const char* reference;
    int32_t account;
    const char* date;  // YYYYMMDD or blanks
    const char* details;
    double netrecd;
    double netpaid;
    int32_t nominal;
};

// Appends the entry to the selected table, built from a blank, undeleted record. An entry whose
// date is neither blank nor a real date is never written: false, nothing appended.
bool append_new_entry(const NewEntry& entry);
// Appends the n entries of one posting to the selected table as one unit (table_append_staged):
// all of them land or none. When any entry's date is neither blank nor a real date nothing is
// written. True when every entry was appended; a failure of the table layer is reported by it.
bool append_new_entries(const NewEntry* entries, int n);

}  // namespace accounts
