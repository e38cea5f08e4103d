/*
 * Rebuilds the indexes in two passes over the file sets found in the current directory. The first
 * pass opens, checks and locks each table of those sets and stops at the first one it cannot take;
 * the second builds the indexes from the tables already held, so both share one list of open
 * files.
 */
#include "tools/homebooks/reindex.h"

#include <memory>
#include <vector>

#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/file.h"
#include "tools/homebooks/index_build.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/write_access.h"

namespace homebooks {

namespace {

// dbf owns the open file, so an entry keeps its table open until reindex_files returns; schema is
// only borrowed.
struct LockedTable {
    const books::TableSchema* schema;
    std::unique_ptr<tables::DbfFile> dbf;
};

// One file of the set is enough. A set that lacks a table is therefore still taken up and fails at
// the open, instead of being passed over in silence.
bool set_present(const books::ProgramSchema& program) {
    for (const auto& name : program.file_names()) {
        if (tables::file_system().exists(name)) return true;
    }
    return false;
}

}  // namespace

int reindex_files(std::ostream& out, std::string* error) {
    if (int refused = refuse_unwritable(book_files_present(), error)) return refused;
    // Everything is opened and locked before any index is touched.
    std::vector<LockedTable> tables_to_do;
    for (const books::ProgramSchema* program : books::all_schemas()) {
        if (!set_present(*program)) continue;
        for (const books::TableSchema* table : program->tables()) {
            std::string path = table->name + ".DBF";
            if (pack_pending(path)) {
                *error = path + ": " + pack_pending_text(table->name) + "; no index was rebuilt";
                return 1;
            }
            int e = 0;
            std::string problem;
            auto dbf = tables::DbfFile::open(path, tables::OpenMode::kReadWrite, &e, &problem);
            if (!dbf) {
                *error = path + ": " + plain_open_failure(path, e) +
                         (problem.empty() ? "" : ": " + problem) + "; no index was rebuilt";
                return 1;
            }
            // Keys are read at the program's offsets: a table of another layout would give them
            // from the wrong bytes, or from past the end of its records.
            if (std::string difference = books::layout_difference(*table, *dbf);
                !difference.empty()) {
                *error = path + ": not the " + program->program + " layout (" + difference +
                         "); no index was rebuilt";
                return 1;
            }
            // 1 means the lock is held elsewhere and has its own exit status, so a caller can tell
            // a busy table from a lock that failed, which is any other nonzero result.
            int locked = dbf->file().lock(false);
            if (locked == 1) {
                *error = path + ": " + in_use_text() + "; no index was rebuilt";
                return kExitInUse;
            }
            if (locked != 0) {
                *error =
                    path + ": " + error_name(tables::kErrorLockingFile) + "; no index was rebuilt";
                return 1;
            }
            tables_to_do.push_back({table, std::move(dbf)});
        }
    }
    // Each refusal above has already returned, so an empty list means that no set was found, not
    // that a table failed.
    if (tables_to_do.empty()) {
        *error = "no data files of accounts or cashbook in this directory";
        return 1;
    }
    // A failure here ends the run at once: indexes already named on out stay rebuilt, and later
    // ones are not reached.
    for (auto& t : tables_to_do) {
        for (const books::IndexSchema& index : t.schema->indexes) {
            if (build_index(*t.schema, index, *t.dbf, tables::OpenMode::kCreateOrTrunc, error) !=
                0) {
                return 1;
            }
            out << index.name << ".NDX: rebuilt, " << t.dbf->record_count() << " keys\n";
        }
    }
    return 0;
}

}  // namespace homebooks
