// Posting new entries to HOMECB from the multiple cashbook form once its posting question has
// been answered yes (books/posting_questions.h).
#pragma once

#include <cstdint>

namespace cashbook {

// One new entry of HOMECB; its REC is always 0 (outstanding).
struct NewCashbookEntry {
    const char* reference;
    int32_t cashbook_no;
    const char* date;  // CCYYMMDD or blanks
    const char* details;
    double netrecd;
    double netpaid;
    int32_t nominal_no;
};

// Appends the n entries of one posting to the selected table as one unit (table_append_staged),
// each built from a blank, undeleted record: all of them land or none. When any entry's date is
// neither blank nor a real date nothing is written. True when every entry was appended; a
// failure of the table layer is reported by it.
bool append_cashbook_entries(const NewCashbookEntry* entries, int n);

}  // namespace cashbook
