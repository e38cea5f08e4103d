// Reindex and pack over the description of the tables.
#include "books/maintenance.h"

#include <algorithm>
#include <vector>

#include "tables/tables.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace books {

namespace {

void write_progress(const ProgressLine& line) {
    if (line.text != nullptr) toolkit::window_write(line.row, 1, line.text);
}

int select_table(const TableStep& step) {
    if (step.select == TableLock::kNone) return table_use_other(step.table);
    return table_use(step.table);
}

// The description's index files of the table; none for a table not in the set.
const std::vector<IndexSchema>& indexes_of(const ProgramSchema& set, const char* table) {
    static const std::vector<IndexSchema> kNone;
    const TableSchema* schema = set.find_table(table);
    return schema ? schema->indexes : kNone;
}

// Selects the table (opening it when it is not open) and names its index files.
void use_table(const ProgramSchema& set, const TableStep& step) {
    select_table(step);
    for (const IndexSchema& index : indexes_of(set, step.table)) {
        index_use_expecting(index.name.c_str(), index.expression.c_str(), false);
    }
}

// Recreates every index file of one table; the table keeps its ordering index.
void reindex_table(const ProgramSchema& set, const TableStep& step) {
    const int ref = select_table(step);
    if (ref < 0) return;
    const std::vector<IndexSchema>& indexes = indexes_of(set, step.table);
    const int order_before = index_select(-1);
    for (const IndexSchema& index : indexes) {
        index_recreate(index.name.c_str(), index.expression.c_str());
    }
    const std::vector<int> open = index_list(ref);
    if (std::find(open.begin(), open.end(), order_before) != open.end()) {
        index_select(order_before);
        return;
    }
    // No ordering index before (none had opened): the last one open, as start-up leaves it.
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) {
        const int opened = index_ref(index->name.c_str());
        if (opened >= 0) {
            index_select(opened);
            return;
        }
    }
}

void copy_through_backup() {
    table_top();
    table_filter_clear();
    table_filter_add(&record_deleted);
    table_copy_via_backup(BackupSafety::kRefuseExistingBackup);
}

}  // namespace

void reindex_tables(const ProgramSchema& set, std::span<const TableStep> steps) {
    toolkit::window_clear(-1);
    for (const TableStep& step : steps) {
        write_progress(step.before);
        reindex_table(set, step);
    }
}

void pack_tables(const ProgramSchema& set, std::span<const PackStep> steps,
                 const char* closing_text) {
    for (const PackStep& step : steps) {
        write_progress(step.table.before);
        use_table(set, step.table);
        if (step.way == PackWay::kInPlace) {
            table_pack();
        } else {
            copy_through_backup();
        }
    }
    toolkit::message_box(closing_text, nullptr);
}

}  // namespace books
