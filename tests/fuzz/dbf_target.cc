// The table fuzz target. The bytes take the place of the table of the demonstration books whose
// header and record lengths they claim (HOMEACC2, the accounts entries, when none matches), so
// that the table's demo index files sit beside it and the check compares it with its layout.
#include <vector>

#include "books/table_set.h"
#include "fuzz/books_support.h"
#include "fuzz/fuzz_targets.h"
#include "tables/dbf.h"

namespace {

std::string table_for(const uint8_t* data, size_t size) {
    if (size >= 12) {
        const int header_length = data[8] | data[9] << 8;
        const int record_length = data[10] | data[11] << 8;
        for (const books::ProgramSchema* program : books::all_schemas()) {
            for (const books::TableSchema* table : program->tables()) {
                if (table->record_length() == record_length &&
                    (table->header_length() == header_length ||
                     table->header_length() + 1 == header_length)) {
                    return table->name;
                }
            }
        }
    }
    return "HOMEACC2";
}

// What a reader of the file alone does: every record read by number and through the mapping.
void read_directly(const std::string& path) {
    int error = 0;
    auto dbf = tables::DbfFile::open(path, tables::OpenMode::kReadOnly, &error);
    if (!dbf) return;
    std::vector<char> buffer(size_t(dbf->record_length()));
    volatile int sum = 0;
    (void)dbf->excess_bytes();
    (void)dbf->last_update();
    for (uint32_t recno = 1; recno <= dbf->record_count() + 1; ++recno) {
        if (dbf->read(recno, buffer.data()) == 0) sum = sum + buffer.back();
        dbf->prefetch_record(recno);
        const char* mapped = dbf->mapped_record(recno);
        if (mapped != nullptr) sum = sum + mapped[dbf->record_length() - 1];
    }
}

}  // namespace

int fuzz_dbf(const uint8_t* data, size_t size) {
    const std::string table = table_for(data, size);
    const std::string path = table + ".DBF";
    fuzz_support::reset_books(table);
    fuzz_support::put_file(path, data, size);
    read_directly(path);
    const fuzz_support::Snapshot as_given = fuzz_support::current_books();
    fuzz_support::run_check();
    fuzz_support::run_export(table);
    fuzz_support::work_on_table(table);
    // What the table layer left (it may have cut off bytes or rebuilt indexes) is checked too.
    fuzz_support::run_check();
    fuzz_support::work_on_table_on_disk(table, as_given);
    return 0;
}
