// The index fuzz target. The bytes take the place of the index file of the demonstration books
// whose key expression they carry (HACC3, the entries by account, when none matches), so that
// the table layer opens them with the table they belong to.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "fuzz/books_support.h"
#include "fuzz/fuzz_targets.h"
#include "tables/ndx.h"

namespace {

constexpr int kStepLimit = 1 << 20;
constexpr size_t kExpressionAt = 24;
constexpr size_t kBlockSize = 512;

std::string stored_expression(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = kExpressionAt; i < std::min(size, kBlockSize) && data[i] != 0; ++i) {
        if (data[i] != ' ') text.push_back(char(std::toupper(data[i])));
    }
    return text;
}

struct Placement {
    std::string index;
    std::string table;
};

Placement placement_for(const uint8_t* data, size_t size) {
    const std::string expression = stored_expression(data, size);
    for (const books::ProgramSchema* program : books::all_schemas()) {
        for (const books::TableSchema* table : program->tables()) {
            for (const books::IndexSchema& index : table->indexes) {
                if (index.expression == expression) return {index.name, table->name};
            }
        }
    }
    return {"HACC3", "HOMEACC2"};
}

void endless(const char* what) {
    std::fprintf(stderr, "fuzz: %s did not end after %d steps\n", what, kStepLimit);
    std::abort();
}

void walk(tables::NdxIndex& ndx, tables::NdxIndex::Cursor& c, int first, bool forward) {
    int r = first;
    for (int steps = 0; r == 0; ++steps) {
        if (steps > kStepLimit) endless("a cursor walk");
        r = forward ? ndx.next(c) : ndx.prev(c);
    }
}

// What the index code alone does with the file: the checks, the walk in key order, cursors both
// ways and seeks.
void use_directly(const std::string& path) {
    int error = 0;
    auto ndx = tables::NdxIndex::open(path, tables::OpenMode::kReadOnly, &error);
    if (!ndx) return;
    std::string problem;
    (void)ndx->verify(&problem);
    int entries = 0;
    ndx->for_each([&](const uint8_t*, uint32_t) {
        if (++entries > kStepLimit) endless("the walk in key order");
    });
    tables::NdxIndex::Cursor c;
    walk(*ndx, c, ndx->first(c), true);
    walk(*ndx, c, ndx->last(c), false);
    uint32_t ahead[8];
    if (ndx->first(c) == 0) (void)ndx->recnos_ahead(c, 8, ahead);

    std::vector<uint8_t> key(size_t(std::max(ndx->key_length(), 8)), ' ');
    if (ndx->numeric()) tables::ndx_numeric_key(3.0, key.data());
    for (int prefix : {0, 1, ndx->key_length()}) {
        if (ndx->seek(key.data(), prefix, c) == 0) walk(*ndx, c, 0, true);
    }
    (void)ndx->find(key.data(), 1, c);
}

}  // namespace

int fuzz_ndx(const uint8_t* data, size_t size) {
    const Placement place = placement_for(data, size);
    const std::string path = place.index + ".NDX";
    fuzz_support::reset_books(place.table);
    fuzz_support::put_file(path, data, size);
    use_directly(path);
    const fuzz_support::Snapshot as_given = fuzz_support::current_books();
    fuzz_support::run_check();
    fuzz_support::work_on_table(place.table);
    fuzz_support::run_check();
    fuzz_support::work_on_table_on_disk(place.table, as_given);
    return 0;
}
