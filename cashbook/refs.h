// The references the cashbook program keeps for the whole run: its three tables, their seven
// index files and the eighteen fields. Start-up (cashbook/start.h) sets them; every screen and
// report reads them.
#pragma once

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

}  // namespace cashbook
