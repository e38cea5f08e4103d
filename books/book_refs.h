// The references a program keeps for its whole run, under the roles both programs share: the
// options table, the entries table and the names table, each with its index files and fields.
// Start-up binds them from the description of the program's files by role
// (books/table_set.h, books/start_up.h); screens, postings and reports read them here, so code
// shared by both programs needs no adapter:
//
//   const books::BookRefs& r = refs();
//   table_select(r.entries.table);
//   index_select(r.entries.by_nominal);     // HACC4 in accounts, HOMIND4 in the cashbook
//   field_double(r.entries.received);       // NETRECD in both
//
// Every reference is -1 while its file is not open (a table, an index) or its field was not
// found.
#pragma once

#include "tables/tables.h"

namespace books {

// The options record's fields shared by both programs.
struct OptionFields {
    FieldHandle option = -1;       // OPTION: the record's key, 1
    FieldHandle range_from = -1;   // FROM_ACC: the first account or book a report covers
    FieldHandle range_to = -1;     // TO_ACC: the last one
    FieldHandle page_length = -1;  // PAGE: the lines to a page
    FieldHandle pause = -1;        // PAUSE: 1 to stop for a paper change at each page end
    FieldHandle report_type = -1;  // REPTYPE: 0 the screen, 1 the printer
    FieldHandle user_name = -1;    // YOURN: the name the report headings carry
};

// An entry's fields.
struct EntryFields {
    FieldHandle reference = -1;   // REF
    FieldHandle book = -1;        // ACC_NO (accounts) or CB_NO (cashbook)
    FieldHandle date = -1;        // DATE
    FieldHandle details = -1;     // DETAILS
    FieldHandle received = -1;    // NETRECD
    FieldHandle paid = -1;        // NETPAID
    FieldHandle nominal = -1;     // NL_NO
    FieldHandle reconciled = -1;  // REC: the month the entry passed the bank, 0 or less: not yet
};

// A names record's fields shared by both programs.
struct NameFields {
    FieldHandle name = -1;     // ALLNAMES
    FieldHandle book = -1;     // ACCOUNT (accounts) or CASHB_NO (cashbook): 0 for a nominal's name
    FieldHandle nominal = -1;  // NOMINAL_NO: 0 for a book's or account's name
};

struct OptionsRefs : OptionFields {
    int table = -1;
    int by_option = -1;
};

struct EntriesRefs : EntryFields {
    int table = -1;
    int by_reference = -1;
    int by_book = -1;
    int by_nominal = -1;
};

struct NamesRefs : NameFields {
    int table = -1;
    int by_name = -1;
    int by_book = -1;
    int by_nominal = -1;
};

struct BookRefs {
    OptionsRefs options;
    EntriesRefs entries;
    NamesRefs names;
};

}  // namespace books
