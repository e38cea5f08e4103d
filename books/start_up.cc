// The two opening passes, the refreshing of the index references, and the endings of a run.
#include "books/start_up.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "books/book_refs_binding.h"
#include "toolkit/console.h"
#include "toolkit/program_end.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace books {

namespace {

int open_table(const TableSchema& table, TableLock lock) {
    if (lock == TableLock::kNone) return table_use_other(table.name.c_str());
    return table_use(table.name.c_str());
}

// Opens one of the program's index files, refusing one whose key is not the description's.
void use_own_index(const IndexSchema& index) {
    index_use_expecting(index.name.c_str(), index.expression.c_str(), false);
}

// Looks up the table's fields: the shared ones by role, then the program's own.
void look_up_fields(const ProgramFiles& files, const TableSchema& table, BookRefs& refs) {
    for (FieldRole role : field_lookup_order(table.role)) {
        const std::string name = table.field_name(role);
        if (!name.empty()) *field_slot(refs, table.role, role) = f4ref(name.c_str());
    }
    for (const OwnField& own : files.own_fields) {
        if (own.table == table.role) *own.handle = f4ref(own.field);
    }
}

}  // namespace

void start_tables(const ProgramFiles& files, BookRefs& refs) {
    const ProgramSchema& set = *files.schema;
    // A table of another layout is refused as it opens, and left as it is.
    expect_tables(set);
    std::vector<bool> opened(files.opening.size(), false);
    for (size_t t = 0; t < files.opening.size(); ++t) {
        const TableOpening& opening = files.opening[t];
        const TableSchema& table = set.table(opening.table);
        opened[t] = open_table(table, opening.first_open) >= 0;
        for (IndexRole role : opening.indexes) {
            if (const IndexSchema* index = table.index(role)) use_own_index(*index);
        }
        look_up_fields(files, table, refs);
    }
    // Second pass: the same names again, now only handing back the references, the index files
    // in the description's order. Names that failed to open stay -1 rather than being tried (and
    // reported) a second time.
    for (size_t t = 0; t < files.opening.size(); ++t) {
        if (!opened[t]) continue;
        const TableSchema& table = set.table(files.opening[t].table);
        *table_slot(refs, table.role) = table_use(table.name.c_str());
        for (const IndexSchema& index : table.indexes) {
            int* slot = index_slot(refs, table.role, index.role);
            if (!slot || index_ref(index.name.c_str()) < 0) continue;
            *slot = index_use(index.name.c_str());
        }
    }
}

void refresh_index_references(const ProgramFiles& files, BookRefs& refs) {
    for (const TableOpening& opening : files.opening) {
        if (*table_slot(refs, opening.table) < 0) continue;
        for (const IndexSchema& index : files.schema->table(opening.table).indexes) {
            if (int* slot = index_slot(refs, opening.table, index.role)) {
                *slot = index_ref(index.name.c_str());
            }
        }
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
