/*
 * Fills two lookup maps in one pass over a program's names table. A record can carry a book
 * number, a nominal number or both, and its one text then goes into each map concerned. Failures
 * to open or read are handed back as the helpers report them.
 */
#include "tools/homebooks/book_names.h"

#include <cmath>
#include <memory>

#include "tools/homebooks/records.h"

namespace homebooks {

int read_book_names(const books::ProgramSchema& program, BookNames* names, std::string* error,
                    LockHolder holder) {
    std::unique_ptr<tables::DbfFile> dbf;
    if (int result = open_table_for_reading(program, program.names, &dbf, error, holder);
        result != 0) {
        return result;
    }
    const books::TableSchema& t = program.names;
    auto field = [&](const char* name) {
        return t.fields[static_cast<size_t>(t.field_index(name))];
    };
    const tables::FieldDef name = field("ALLNAMES");
    const tables::FieldDef book = field(program.names_book_field.c_str());
    const tables::FieldDef nominal = field("NOMINAL_NO");
    return for_each_record(
        *dbf,
        [&](uint32_t, const char* record) {
            if (record[0] == '*') return;
            std::string text = field_text(name, record);
            // Numeric fields arrive as floating point, so they are rounded, not truncated, to a
            // whole key.
            if (int n = static_cast<int>(std::lround(field_number(book, record))); n != 0) {
                // emplace leaves an existing entry alone, which makes the first record win.
                names->books.emplace(n, text);
            }
            if (int n = static_cast<int>(std::lround(field_number(nominal, record))); n != 0) {
                names->nominals.emplace(n, text);
            }
        },
        error);
}

}  // namespace homebooks
