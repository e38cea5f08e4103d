// Reindex and pack over the description of the tables.
#include "books/maintenance.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tables/file.h"
#include "tables/tables.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace books {

namespace {

void write_progress(const ProgressLine& line) {
    if (line.text != nullptr) toolkit::window_write(line.row, 1, line.text);
}

int select_table(const TableSchema& table, TableLock lock) {
    if (lock == TableLock::kNone) return table_use_other(table.name.c_str());
    return table_use(table.name.c_str());
}

// Selects the table (opening it when it is not open) and names its index files.
void use_table(const TableSchema& table, TableLock lock) {
    select_table(table, lock);
    for (const IndexSchema& index : table.indexes) {
        index_use_expecting(index.name.c_str(), index.expression.c_str(), false);
    }
}

// Recreates every index file of one table; the table keeps its ordering index.
void reindex_table(const TableSchema& table, TableLock lock) {
    const int ref = select_table(table, lock);
    if (ref < 0) return;
    const std::vector<IndexSchema>& indexes = table.indexes;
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

// True when the table was rewritten without its marked records.
bool copy_through_backup() {
    table_top();
    table_filter_clear();
    table_filter_add(&record_deleted);
    return table_copy_via_backup(BackupSafety::kRefuseExistingBackup) >= 0;
}

// The closing box's lines for a table whose records could not be packed: that they were not, and
// why (the error display has shown the failure itself, and cleared the progress lines with it).
std::vector<std::string> not_packed_lines(const TableSchema& table, bool backup_was_there) {
    if (backup_was_there) {
        return {"The entries were not packed: " + table.name + ".BAK is left from",
                "an earlier pack; move it away and pack again"};
    }
    return {"The entries were not packed: the error shown",
            "stopped the pack of " + table.name + ".DBF"};
}

}  // namespace

PackWay pack_way(TableRole table) {
    return table == TableRole::kEntries ? PackWay::kThroughBackup : PackWay::kInPlace;
}

void reindex_tables(const ProgramFiles& files) {
    toolkit::window_clear(-1);
    for (const TableStep& step : files.reindex) {
        write_progress(step.before);
        reindex_table(files.schema->table(step.table), step.select);
    }
}

void pack_tables(const ProgramFiles& files, const char* closing_text) {
    std::vector<std::string> not_packed;
    for (const TableStep& step : files.pack) {
        const TableSchema& table = files.schema->table(step.table);
        write_progress(step.before);
        use_table(table, step.select);
        if (pack_way(step.table) == PackWay::kInPlace) {
            table_pack();
            continue;
        }
        const bool backup_was_there = tables::file_system().exists(table.name + ".BAK");
        if (!copy_through_backup()) not_packed = not_packed_lines(table, backup_was_there);
    }
    std::vector<const char*> lines;
    for (const std::string& line : not_packed) lines.push_back(line.c_str());
    toolkit::message_box_lines(closing_text, lines);
}

}  // namespace books
