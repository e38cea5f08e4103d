// The two opening passes, the refreshing of the index references, and the endings of a run.
#include "books/start_up.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "toolkit/console.h"
#include "toolkit/program_end.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace books {

namespace {

int open_table(const TableSlots& table) {
    if (table.first_open == TableLock::kNone) return table_use_other(table.table);
    return table_use(table.table);
}

// Opens one of the program's index files, refusing one whose key is not the description's.
void use_own_index(const ProgramSchema& set, const char* index) {
    const IndexSchema* schema = set.find_index(index);
    index_use_expecting(index, schema ? schema->expression.c_str() : nullptr, false);
}

// The slot of the binding that keeps the reference of that index file; null when none does.
int* index_slot(const TableSlots& table, const std::string& index) {
    for (const auto& [name, slot] : table.indexes) {
        if (index == name) return slot;
    }
    return nullptr;
}

}  // namespace

void start_tables(const ProgramSchema& set, const std::vector<TableSlots>& tables) {
    // A table of another layout is refused as it opens, and left as it is.
    expect_tables(set);
    std::vector<bool> opened(tables.size(), false);
    for (size_t t = 0; t < tables.size(); ++t) {
        const TableSlots& table = tables[t];
        opened[t] = open_table(table) >= 0;
        for (const auto& index : table.indexes) use_own_index(set, index.first);
        for (const auto& [name, handle] : table.fields) *handle = f4ref(name);
    }
    // Second pass: the same names again, now only handing back the references, the index files
    // in the description's order. Names that failed to open stay -1 rather than being tried (and
    // reported) a second time.
    for (size_t t = 0; t < tables.size(); ++t) {
        const TableSlots& table = tables[t];
        if (!opened[t]) continue;
        *table.ref = table_use(table.table);
        const TableSchema* schema = set.find_table(table.table);
        if (!schema) continue;
        for (const IndexSchema& index : schema->indexes) {
            int* slot = index_slot(table, index.name);
            if (!slot || index_ref(index.name.c_str()) < 0) continue;
            *slot = index_use(index.name.c_str());
        }
    }
}

void refresh_index_references(const std::vector<TableSlots>& tables) {
    for (const TableSlots& table : tables) {
        if (*table.ref < 0) continue;
        for (const auto& [name, slot] : table.indexes) *slot = index_ref(name);
    }
}

RunEnd run_program(void (*start_up)(), RunEnd (*main_menu)()) {
    table_init();
    start_up();
    const RunEnd end = main_menu();
    finish_run(end);
    return end;
}

void quit_tables() {
    toolkit::window_clear(-1);
    table_close_all();
}

void finish_run(RunEnd end) {
    if (end == RunEnd::kQuit) {
        // quit_tables cleared the screen and closed the tables; the console clears once more,
        // as the system's own screen clear would.
        toolkit::TextBuffer& buffer = toolkit::console().buffer();
        for (auto& row : buffer.cells) {
            for (toolkit::Cell& cell : row) cell = toolkit::Cell{};
        }
        buffer.cursor_row = 0;
        buffer.cursor_col = 0;
        toolkit::console().update();
        return;
    }
    table_close_all();
    toolkit::window_select(0);
    toolkit::window_cursor(23, 0);
}

void end_program(RunEnd end, const char* farewell) {
    if (end != RunEnd::kQuit) toolkit::program_end(0);
    // Gives the terminal back, then writes the farewell where the shell will keep it.
    toolkit::console().restore();
    ssize_t written = write(STDOUT_FILENO, farewell, std::strlen(farewell));
    (void)written;
    std::exit(0);
}

}  // namespace books
