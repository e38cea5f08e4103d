// Start-up of the accounts program: the two opening passes, the references, and the end.
#include "accounts/start.h"

#include <unistd.h>

#include <cstdlib>

#include "accounts/maintenance.h"
#include "accounts/menus.h"
#include "accounts/multiple_entry.h"
#include "accounts/post_cash.h"
#include "toolkit/console.h"
#include "toolkit/error_display.h"
#include "toolkit/program_end.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

AccountsRefs the_refs;

// One table with its index files, as the two passes walk them.
struct TableFiles {
    const char* table;
    int AccountsRefs::*table_ref;
    const char* indexes[3];
    int AccountsRefs::*index_refs[3];
    int index_count;
};

const TableFiles kTableFiles[] = {
    {"HOME30", &AccountsRefs::options, {"HOM31"}, {&AccountsRefs::hom31}, 1},
    {"HOMEACC2",
     &AccountsRefs::entries,
     {"HACC2", "HACC3", "HACC4"},
     {&AccountsRefs::hacc2, &AccountsRefs::hacc3, &AccountsRefs::hacc4},
     3},
    {"HOME33",
     &AccountsRefs::names,
     {"HOM35", "HOM36", "HOM37"},
     {&AccountsRefs::hom35, &AccountsRefs::hom36, &AccountsRefs::hom37},
     3},
};

struct FieldName {
    const char* name;
    FieldHandle AccountsRefs::*handle;
};

// The fields of each table in the order they are looked up.
const FieldName kOptionFields[] = {
    {"OPTION", &AccountsRefs::option}, {"FROM_ACC", &AccountsRefs::from_acc},
    {"TO_ACC", &AccountsRefs::to_acc}, {"PAGE", &AccountsRefs::page},
    {"PAUSE", &AccountsRefs::pause},   {"REPTYPE", &AccountsRefs::reptype},
    {"YOURN", &AccountsRefs::yourn},   {"ADD1", &AccountsRefs::add1},
    {"ADD2", &AccountsRefs::add2},     {"ADD3", &AccountsRefs::add3},
    {"ADD4", &AccountsRefs::add4},     {"PRADD", &AccountsRefs::pradd},
};
const FieldName kEntryFields[] = {
    {"REF", &AccountsRefs::ref},         {"ACC_NO", &AccountsRefs::acc_no},
    {"DATE", &AccountsRefs::date},       {"DETAILS", &AccountsRefs::details},
    {"NETRECD", &AccountsRefs::netrecd}, {"NETPAID", &AccountsRefs::netpaid},
    {"NL_NO", &AccountsRefs::nl_no},     {"REC", &AccountsRefs::rec},
};
const FieldName kNameFields[] = {
    {"ALLNAMES", &AccountsRefs::allnames},     {"ACCOUNT", &AccountsRefs::account},
    {"NOMINAL_NO", &AccountsRefs::nominal_no}, {"NADD1", &AccountsRefs::nadd1},
    {"NADD2", &AccountsRefs::nadd2},           {"NADD3", &AccountsRefs::nadd3},
    {"NADD4", &AccountsRefs::nadd4},
};

template <size_t N>
void bind_fields(const FieldName (&fields)[N]) {
    for (const FieldName& field : fields) the_refs.*field.handle = f4ref(field.name);
}

// Opens one of the program's index files, refusing one whose key is not the program's (as the
// table description in maintenance.h gives it; the program never writes a unique index).
void use_own_index(const char* index) {
    index_use_expecting(index, index_expression(index), false);
}

// First pass: open each table and its indexes, then look up the table's fields. A table that
// does not open leaves the one selected before in place, so the lookups report their errors.
void open_and_bind() {
    bool opened[3] = {};
    for (int t = 0; t < 3; ++t) {
        const TableFiles& files = kTableFiles[t];
        opened[t] = table_use(files.table) >= 0;
        for (int i = 0; i < files.index_count; ++i) use_own_index(files.indexes[i]);
        if (t == 0) bind_fields(kOptionFields);
        if (t == 1) bind_fields(kEntryFields);
        if (t == 2) bind_fields(kNameFields);
    }
    // Second pass: the same names again, now only handing back the references. Names that
    // failed to open stay -1 rather than being tried (and reported) a second time.
    for (int t = 0; t < 3; ++t) {
        const TableFiles& files = kTableFiles[t];
        if (!opened[t]) continue;
        the_refs.*files.table_ref = table_use(files.table);
        for (int i = 0; i < files.index_count; ++i) {
            if (index_ref(files.indexes[i]) < 0) continue;
            the_refs.*files.index_refs[i] = index_use(files.indexes[i]);
        }
    }
}

// Gives the terminal back, then writes the farewell where the shell will keep it.
[[noreturn]] void end_with_bye() {
    toolkit::console().restore();
    static const char kBye[] = "bye\n";
    ssize_t written = write(STDOUT_FILENO, kBye, sizeof kBye - 1);
    (void)written;
    std::exit(0);
}

}  // namespace

AccountsRefs& refs() {
    return the_refs;
}

void refs_reset() {
    the_refs = AccountsRefs{};
}

void accounts_state_reset() {
    refs_reset();
    main_menu_windows() = MenuWindows{};
    reports_menu_windows() = MenuWindows{};
    post_cash_reset();
    multiple_entry_reset();
}

void accounts_start() {
    toolkit::window_clear(-1);
    open_and_bind();
}

void refresh_index_references() {
    for (const TableFiles& files : kTableFiles) {
        if (the_refs.*files.table_ref < 0) continue;
        for (int i = 0; i < files.index_count; ++i) {
            the_refs.*files.index_refs[i] = index_ref(files.indexes[i]);
        }
    }
}

AccountsEnd accounts_run() {
    table_init();
    accounts_start();
    AccountsEnd end = main_menu();
    if (end == AccountsEnd::kQuit) {
        // accounts_quit cleared the screen and closed the tables; the console clears once more,
        // as the system's own screen clear would.
        toolkit::TextBuffer& buffer = toolkit::console().buffer();
        for (auto& row : buffer.cells) {
            for (toolkit::Cell& cell : row) cell = toolkit::Cell{};
        }
        buffer.cursor_row = 0;
        buffer.cursor_col = 0;
        toolkit::console().update();
        return end;
    }
    table_close_all();
    toolkit::window_select(0);
    toolkit::window_cursor(23, 0);
    return end;
}

void accounts_main() {
    toolkit::toolkit_attach_to_tables();
    if (accounts_run() == AccountsEnd::kQuit) end_with_bye();
    toolkit::program_end(0);
}

}  // namespace accounts
