/*
 * Goes through the tables of each program schema, settles a batch left behind in a table, then
 * rebuilds the indexes still marked. The table's lock is taken before the batch is touched and
 * held until the rebuild ends, so both steps work on the same records. A table that cannot be
 * opened or locked is passed over without a message, and the rest are still tried.
 */
#include "tools/homebooks/cut_batches.h"

#include <memory>
#include <string>

#include "books/table_set.h"
#include "tables/batch_journal.h"
#include "tables/dbf.h"
#include "tables/file.h"
#include "tables/ndx.h"
#include "tools/homebooks/index_build.h"

namespace homebooks {

namespace {

// An index that cannot be opened counts as unmarked, so it is not rebuilt.
bool marked(const books::IndexSchema& index) {
    int e = 0;
    auto ndx = tables::NdxIndex::open(index.name + ".NDX", tables::OpenMode::kReadOnly, &e);
    return ndx != nullptr && ndx->not_closed_cleanly();
}

// The table's index files that the batch left marked, written anew (only over the program's own
// layout: keys are read at its offsets).
void rebuild_marked_indexes(const books::TableSchema& table, tables::DbfFile& dbf,
                            std::ostream& err) {
    if (!books::layout_difference(table, dbf).empty()) return;
    for (const books::IndexSchema& index : table.indexes) {
        if (!marked(index)) continue;
        std::string error;
        // A failed build is reported and the loop goes on, so the table's other marked indexes
        // still get their turn.
        if (build_index(table, index, dbf, tables::OpenMode::kCreateOrTrunc, &error) != 0) {
            err << "homebooks: " << error << "\n";
        }
    }
}

void take_back_in(const books::TableSchema& table, std::ostream& err) {
    const std::string path = table.name + ".DBF";
    tables::FileSystem& fs = tables::file_system();
    if (!tables::batch_left_behind(path) || !fs.exists(path)) return;
    int e = 0;
    auto dbf = tables::DbfFile::open(path, tables::OpenMode::kReadWrite, &e);
    if (!dbf || dbf->file().lock(false) != 0) return;
    const tables::BatchOutcome outcome = tables::take_back_cut_batch(*dbf, path);
    if (!outcome.line.empty()) err << "homebooks: " << path << ": " << outcome.line << "\n";
    // With another finding the indexes stay as they are, marks included.
    if (outcome.finding == tables::BatchFinding::kTakenBack ||
        outcome.finding == tables::BatchFinding::kCompleted) {
        rebuild_marked_indexes(table, *dbf, err);
    }
    dbf->file().unlock();
}

}  // namespace

void take_back_cut_batches(std::ostream& err) {
    for (const books::ProgramSchema* program : books::all_schemas()) {
        for (const books::TableSchema* table : program->tables()) take_back_in(*table, err);
    }
}

}  // namespace homebooks
