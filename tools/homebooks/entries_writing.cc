/*
 * Opens a program's entries table through the table layer and turns statement lines into staged
 * entries. Opening has to succeed first, because staging fills the fields of the table then in
 * use. Staging alone puts nothing in the table: the caller appends what was staged.
 */
#include "tools/homebooks/entries_writing.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "tables/error_hook.h"
#include "tables/tables.h"
#include "tools/homebooks/open_failure.h"

namespace homebooks {

namespace {

// A program opening the books while the command waits for their lock: the command gives way at
// once (it has written nothing yet).
void give_way_to_program(const std::string& file_name, bool waiting) {
    if (!waiting) return;
    std::cerr << "homebooks: " << file_name << ": " << in_use_text() << "; nothing changed\n";
    // _Exit runs no destructors or exit handlers and need not flush C streams, so buffered output
    // is flushed here.
    std::fflush(nullptr);
    std::_Exit(kExitInUse);
}

}  // namespace

bool open_entries_for_writing(const books::ProgramSchema& program, bool with_indexes,
                              const char* outcome, std::string* error) {
    // Set before table_use, because the wait for the lock that the notice reports happens in
    // there.
    tables::set_wait_notice(give_way_to_program);
    table_init();
    if (table_use(program.entries.name.c_str()) < 0) {
        *error = program.entries.name + ".DBF: cannot be opened; " + outcome;
        return false;
    }
    if (!with_indexes) return true;
    for (const books::IndexSchema& index : program.entries.indexes) {
        if (index_use_expecting(index.name.c_str(), index.expression.c_str(), false) < 0) {
            *error =
                index.name + ".NDX: cannot be used (homebooks reindex rebuilds it); " + outcome;
            return false;
        }
    }
    return true;
}

bool stage_new_entry(const books::ProgramSchema& program, int book, const ImportLine& line,
                     int rec) {
    record_blank();
    field_assign_str(f4ref("REF"), line.reference.c_str());
    field_assign_int(f4ref(program.entries_book_field.c_str()), book);
    field_assign_str(f4ref("DATE"), line.date.c_str());
    field_assign_str(f4ref("DETAILS"), line.details.c_str());
    // The sign picks the field: cents of -1250 give NETRECD 0 and NETPAID 12.50, so a payment is
    // stored as a positive amount.
    field_assign_double(f4ref("NETRECD"),
                        line.cents > 0 ? static_cast<double>(line.cents) / 100.0 : 0);
    field_assign_double(f4ref("NETPAID"),
                        line.cents < 0 ? static_cast<double>(-line.cents) / 100.0 : 0);
    field_assign_int(f4ref("NL_NO"), line.nominal);
    field_assign_int(f4ref("REC"), rec);
    return record_stage() == kWriteDone;
}

}  // namespace homebooks
