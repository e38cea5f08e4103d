// Opens a program's books in the current directory through the table layer as the program's
// start-up does (the description told to the layer first; each table with its lock, then its
// index files expecting their keys), closes them, and writes each error the layer reported as
// one line on standard output: "error NUMBER: LINE | LINE ...". Used by bench/crash_campaign.sh
// to see what a program's next start does with the books a stopped write left.
//
// Usage: test_open_books accounts|cashbook   (exit status: 0, or 1 for a bad argument)
#include <cstdio>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tables/error_hook.h"
#include "tables/tables.h"

namespace {

int print_error(int number, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " | ") + line;
    std::printf("error %d: %s\n", number, text.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const books::ProgramSchema* program = argc == 2 ? books::find_program(argv[1]) : nullptr;
    if (program == nullptr) {
        std::fprintf(stderr, "usage: test_open_books accounts|cashbook\n");
        return 1;
    }
    tables::set_error_reporter(print_error);
    table_init();
    books::expect_tables(*program);
    for (const books::TableSchema* table : program->tables()) {
        if (table_use(table->name.c_str()) < 0) continue;
        for (const books::IndexSchema& index : table->indexes) {
            index_use_expecting(index.name.c_str(), index.expression.c_str(), false);
        }
    }
    table_close_all();
    return 0;
}
