/*
 * Finds which program's books are in the current directory, opens one of its tables read-only
 * after a series of checks, and passes the records one by one to a callback. Failures come back as
 * a return value with a message in *error, and for_each_record relies on the layout and size
 * checks made at opening.
 */
#include "tools/homebooks/books_reading.h"

#include <vector>

#include "tables/file.h"
#include "tools/homebooks/open_failure.h"

namespace homebooks {

const books::ProgramSchema* program_of_folder(std::string* error) {
    const books::ProgramSchema* found = nullptr;
    for (const books::ProgramSchema* program : books::all_schemas()) {
        if (!tables::file_system().exists(program->entries.name + ".DBF")) continue;
        // The search goes on after a first match so that a second set of books is noticed instead
        // of the first being picked silently.
        if (found != nullptr) {
            *error = "both " + found->program + " and " + program->program +
                     " books are in this directory: name the program";
            return nullptr;
        }
        found = program;
    }
    if (found == nullptr) *error = "no books of accounts or cashbook in this directory";
    return found;
}

int open_table_for_reading(const books::ProgramSchema& program, const books::TableSchema& table,
                           std::unique_ptr<tables::DbfFile>* dbf, std::string* error,
                           LockHolder holder) {
    const std::string path = table.name + ".DBF";
    if (!tables::file_system().exists(path)) {
        *error = path + ": no such file in this directory";
        return 1;
    }
    // The lock is per open file: this process's own lock looks like another program's here.
    if (holder == LockHolder::kNobody && in_use_elsewhere(path)) {
        *error = path + ": " + in_use_text();
        return kExitInUse;
    }
    if (pack_pending(path)) {
        *error = path + ": " + pack_pending_text(table.name);
        return 1;
    }
    int e = 0;
    *dbf = tables::DbfFile::open(path, tables::OpenMode::kReadOnly, &e);
    // From here on *dbf holds the open file even if a later check fails, so callers must go by the
    // return value and not by the pointer.
    if (!*dbf) {
        *error = path + ": " + describe_open_failure(path, e);
        return 1;
    }
    // Fields are read at the program's offsets: another layout would give them from wrong bytes.
    if (std::string difference = books::layout_difference(table, **dbf); !difference.empty()) {
        *error = path + ": not the " + program.program + " layout (" + difference + ")";
        return 1;
    }
    int64_t size = (*dbf)->file().size();
    // In 64 bits, so a large record count cannot overflow. A header of 200 bytes and 10 records of
    // 80 need 1000 bytes; a longer file passes.
    uint64_t needed = static_cast<uint64_t>((*dbf)->header_length()) +
                      static_cast<uint64_t>((*dbf)->record_count()) *
                          static_cast<uint64_t>((*dbf)->record_length());
    // The negative size is tested first, as the cast would turn it into a huge number that passes.
    if (size < 0 || static_cast<uint64_t>(size) < needed) {
        *error = path + ": truncated: the header counts " + std::to_string((*dbf)->record_count()) +
                 " records, the file is too short for them";
        return 1;
    }
    return 0;
}

int for_each_record(tables::DbfFile& dbf, const std::function<void(uint32_t, const char*)>& visit,
                    std::string* error) {
    // One buffer serves every unmapped record, so visit must copy whatever it wants to keep.
    std::vector<char> buffer(static_cast<size_t>(dbf.record_length()));
    for (uint32_t recno = 1; recno <= dbf.record_count(); ++recno) {
        const char* record = dbf.mapped_record(recno);
        if (record == nullptr) {
            if (dbf.read(recno, buffer.data()) != 0) {
                *error = dbf.path() + ": cannot read record " + std::to_string(recno);
                return 1;
            }
            record = buffer.data();
        }
        // Deleted records are passed too, so visit has to look at the flag. A later read error
        // does not undo visits already made.
        visit(recno, record);
    }
    return 0;
}

}  // namespace homebooks
