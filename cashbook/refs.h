// The references the cashbook program keeps for the whole run: its three tables, their seven
// index files and the eighteen fields, and how they are opened and bound.
//
// The tables are opened in this order: HOME1 with HOM1; HOMECB with HOMIND3, HOMIND4, HOMIND2;
// HOME3 without its lock (table_use_other) with HOM6, HOM7, HOM5. Each table's fields are looked up
// right after it opens. Then every table is named again (table_use, which now also locks HOME3)
// and its indexes asked for again, keeping the references. A newly opened index becomes its
// table's ordering index and naming an open one changes nothing, so the tables are left ordered
// HOME1 by HOM1, HOMECB by HOMIND2 and HOME3 by HOM5, with HOME3 selected.
#pragma once

#include <vector>

#include "tables/tables.h"

namespace cashbook {

// Every table, index and field reference, kept to the end of the run (-1: not open).
struct CashbookRefs {
    // Tables.
    int options = -1;  // HOME1
    int entries = -1;  // HOMECB
    int names = -1;    // HOME3
    // Index files.
    int hom1 = -1;     // options by OPTION
    int homind2 = -1;  // entries by REF
    int homind3 = -1;  // entries by CB_NO
    int homind4 = -1;  // entries by NL_NO
    int hom5 = -1;     // names by ALLNAMES
    int hom6 = -1;     // names by CASHB_NO
    int hom7 = -1;     // names by NOMINAL_NO
    // HOME1 fields.
    FieldHandle option = -1, from_acc = -1, to_acc = -1, page = -1, pause = -1, reptype = -1;
    FieldHandle yourn = -1;
    // HOMECB fields.
    FieldHandle ref = -1, cb_no = -1, date = -1, details = -1, netrecd = -1, netpaid = -1;
    FieldHandle nl_no = -1, rec = -1;
    // HOME3 fields.
    FieldHandle allnames = -1, cashb_no = -1, nominal_no = -1;
};

CashbookRefs& refs();
// Forgets every reference (tests call it between runs, with the table layer's own reset).
void refs_reset();

// An index file of a table, the key it is built on, and where its reference is kept.
struct CashbookIndex {
    const char* index;       // the file name without ".NDX", e.g. "HOMIND3"
    const char* expression;  // e.g. "CB_NO"
    int CashbookRefs::*ref;
};

// A field looked up by name, and where its handle is kept.
struct CashbookField {
    const char* name;
    FieldHandle CashbookRefs::*handle;
};

// One of the three tables: its file name, whether its first opening takes the whole-file lock,
// its index files in the order they are first opened and in the order they are asked for again,
// and its fields in the order they are looked up.
struct CashbookTable {
    const char* table;  // the file name without ".DBF"
    int CashbookRefs::*ref;
    bool locked_at_first_open;
    std::vector<CashbookIndex> first_opening;
    std::vector<CashbookIndex> second_naming;
    std::vector<CashbookField> fields;
};

// HOME1, HOMECB and HOME3, in the order they are opened.
const std::vector<CashbookTable>& cashbook_tables();
// The key expression of one of the seven index files (the name without ".NDX"); null for another.
const char* cashbook_index_expression(const char* index);

// Opens a table as its first opening does (with or without its lock) and its indexes in their
// first order, each refused when its key is not the program's; then looks up its fields on it.
// False when the table did not open (reported; its field look-ups report their own errors).
bool open_and_bind_table(const CashbookTable& table);
// Names an opened table again (table_use: selects it, and takes its lock when the first opening
// did not) and keeps its reference and those of its indexes that are open.
void keep_table_references(const CashbookTable& table);
// Both passes over the three tables. A table that did not open in the first is not named again,
// so that a missing file is reported once.
void open_and_bind_tables();

}  // namespace cashbook
