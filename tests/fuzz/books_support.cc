#include "fuzz/books_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

#include "books/table_set.h"
#include "fuzz/memory_fs_support.h"
#include "tables/error_hook.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/init.h"

namespace fuzz_support {

namespace {

// The demonstration entries are cut to this many records, so that the books' files stay within
// the sizes the fuzzers try (a few KB).
constexpr uint32_t kEntriesKept = 40;

// More steps than any walk over an input of fuzzing size can need: the table holds at most a
// few thousand records and an index no more entries than its blocks can hold.
constexpr int kStepLimit = 1 << 20;

int quiet_reporter(int, const std::vector<std::string>&) {
    return 0;
}

// Cuts a table to its first records and writes its index files anew.
void cut_table(const books::TableSchema& table, uint32_t keep) {
    table_init();
    int ref = table_use(table.name.c_str());
    tables::TableSlot* t = tables::table_at(ref);
    if (t == nullptr) std::abort();
    if (t->dbf->record_count() > keep && t->dbf->truncate_records(keep) != 0) std::abort();
    for (const books::IndexSchema& index : table.indexes) index_use(index.name.c_str());
    if (index_reindex(-1) != 0) std::abort();
    table_close_all();
    tables_reset_for_tests();
}

struct Books {
    MemoryFileSystem fs;
    std::map<std::string, Snapshot> demo;  // by program
};

Books& books() {
    static Books* b = [] {
        auto* made = new Books();
        // To reproduce faults that need room made through writes (see memory_fs_support.h).
        if (std::getenv("HOMEBOOKS_FUZZ_RESERVE_BY_WRITING") != nullptr) {
            made->fs.set_reserve_by_writing(true);
        }
        tables::set_file_system(&made->fs);
        tables::set_error_reporter(quiet_reporter);
        for (const books::ProgramSchema* program : books::all_schemas()) {
            homebooks::InitRequest request;
            made->fs.restore({});
            request.program = program;
            request.demo = true;
            std::string error;
            if (homebooks::init_files(request, &error) != 0) {
                std::fprintf(stderr, "fuzz: cannot make the demo books: %s\n", error.c_str());
                std::abort();
            }
            cut_table(program->entries, kEntriesKept);
            made->demo[program->program] = made->fs.snapshot();
        }
        return made;
    }();
    return *b;
}

void endless(const char* what) {
    std::fprintf(stderr, "fuzz: %s did not end after %d steps\n", what, kStepLimit);
    std::abort();
}

// Reads every field of the current record as text and as a number.
void read_fields(const std::vector<FieldHandle>& fields) {
    volatile double sum = 0;
    for (FieldHandle f : fields) {
        const char* text = field_str(f);
        if (text != nullptr) sum = sum + double(text[0]);
        sum = sum + field_double(f) + double(field_int(f)) + double(field_len(f));
        (void)field_type(f);
        (void)field_decimals(f);
        (void)field_name(f);
    }
    (void)record_deleted();
    (void)table_recno();
    (void)table_eof();
    (void)table_bof();
}

void walk(MoveResult first, int32_t step, const std::vector<FieldHandle>& fields,
          const char* what) {
    MoveResult r = first;
    for (int steps = 0; r == kMoveDone; ++steps) {
        if (steps > kStepLimit) endless(what);
        read_fields(fields);
        r = table_skip(step);
    }
}

std::vector<FieldHandle> field_handles(int table_ref) {
    std::vector<FieldHandle> handles;
    tables::TableSlot* t = tables::table_at(table_ref);
    if (t == nullptr || !t->dbf) return handles;
    for (const tables::FieldDef& f : t->dbf->fields()) handles.push_back(f4ref(f.name.c_str()));
    // A handle past the table's fields, as a program holding a stale one would use.
    handles.push_back(FieldHandle(uint32_t(table_ref) << 16 | 0x7fff));
    return handles;
}

void seek_everything(const std::vector<FieldHandle>& fields) {
    const char* texts[] = {"", "A", "ZZZZZZZZZZZZZZZZZZZZ", "1", "-3", "20260101", "   ", "\xff"};
    for (const char* text : texts) {
        table_seek_text(text);
        read_fields(fields);
    }
    const double numbers[] = {0.0,
                              1.0,
                              -1.0,
                              880.0,
                              1e308,
                              -1e308,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (double n : numbers) {
        table_seek_number(n);
        read_fields(fields);
    }
}

// Gives every field of the current record a new value, as an entry screen does.
void assign_fields(const std::vector<FieldHandle>& fields, int round) {
    for (FieldHandle f : fields) {
        switch (field_type(f)) {
            case 'C':
                field_assign_str(f, round % 2 == 0 ? "ZZ" : "A");
                break;
            case 'N':
            case 'F':
                field_assign_double(f, round * 7.25);
                break;
            case 'D':
                field_assign_str(f, "20260229");
                break;
            default:
                break;
        }
    }
}

// What the programs write: a record changed in place, a new one appended, one marked deleted
// and recalled, everything flushed. Every write brings the open indexes up to date, so the
// damaged tree is changed as well as read.
void change_records(const std::vector<FieldHandle>& fields) {
    if (table_go(1) == kMoveDone) {
        assign_fields(fields, 1);
        table_skip(1);
    }
    record_blank();
    assign_fields(fields, 2);
    table_append();
    record_delete(1);
    record_recall(1);
    table_flush(-1);
}

}  // namespace

void reset_books(const std::string& table_name) {
    Books& b = books();
    tables_reset_for_tests();
    tables::set_file_system(&b.fs);
    tables::set_error_reporter(quiet_reporter);
    for (const books::ProgramSchema* program : books::all_schemas()) {
        for (const books::TableSchema* table : program->tables()) {
            if (table->name == table_name) b.fs.restore(b.demo[program->program]);
        }
    }
}

MemoryFileSystem& books_file_system() {
    return books().fs;
}

void put_file(const std::string& name, const uint8_t* data, size_t size) {
    books().fs.put(name, data, size);
}

namespace {

// The folder of work_on_table_on_disk, removed when the process ends normally.
std::string& disk_folder() {
    static std::string folder;
    return folder;
}

void remove_disk_folder() {
    if (disk_folder().empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(disk_folder(), ignored);
}

}  // namespace

Snapshot current_books() {
    return books().fs.snapshot();
}

void work_on_table_on_disk(const std::string& table_name, const Snapshot& files) {
    static const bool made = [] {
        const char* shm = "/dev/shm";
        struct stat st;
        std::string base = ::stat(shm, &st) == 0 && S_ISDIR(st.st_mode) ? shm : "/tmp";
        std::string name = base + "/homebooks_fuzz_XXXXXX";
        if (::mkdtemp(name.data()) == nullptr || ::chdir(name.c_str()) != 0) std::abort();
        disk_folder() = name;
        std::atexit(remove_disk_folder);
        return true;
    }();
    (void)made;
    tables_reset_for_tests();
    tables::set_file_system(nullptr);
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::filesystem::remove_all(entry.path());
    }
    for (const auto& [name, bytes] : files) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (f == nullptr) std::abort();
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::abort();
        }
        std::fclose(f);
    }
    work_on_table(table_name);
    tables::set_file_system(&books().fs);
}

void run_check() {
    std::ostringstream report;
    homebooks::check_files(report);
}

void run_export(const std::string& table_name) {
    std::ostringstream csv;
    std::string error;
    homebooks::export_table(table_name, csv, &error);
}

void work_on_table(const std::string& table_name) {
    const books::TableSchema* schema = books::find_table(table_name);
    table_init();
    int table = table_use(table_name.c_str());
    if (table >= 0 && schema != nullptr) {
        for (const books::IndexSchema& index : schema->indexes) index_use(index.name.c_str());
    }
    std::vector<FieldHandle> fields = field_handles(table);

    index_select(-1);
    walk(table_top(), 1, fields, "a walk in record order");
    walk(table_bottom(), -1, fields, "a walk back in record order");
    const int32_t count = table_reccount();
    const int32_t numbers[] = {0, 1, count / 2, count, count + 1, -1};
    for (int32_t recno : numbers) {
        table_go(recno);
        read_fields(fields);
    }
    if (table >= 0) {
        for (int ix : index_list(table)) {
            index_select(ix);
            (void)index_key_type(ix);
            walk(table_top(), 1, fields, "a walk in index order");
            walk(table_bottom(), -1, fields, "a walk back in index order");
            table_go(1);
            walk(table_skip(3), 2, fields, "a walk in index order from a record");
            seek_everything(fields);
        }
        change_records(fields);
        walk(table_top(), 1, fields, "a walk in index order after the changes");
    }
    table_close_all();
    tables_reset_for_tests();
}

}  // namespace fuzz_support
