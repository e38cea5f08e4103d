#include "tools/homebooks/init.h"

#include <memory>
#include <vector>

#include "tables/dbf.h"
#include "tables/file.h"
#include "tools/homebooks/demo_data.h"
#include "tools/homebooks/index_build.h"

namespace homebooks {

namespace {

// Writes a new table's records in large blocks through DbfFile::append_many: one write (and one
// count update) per megabyte instead of per record.
class TableWriter {
  public:
    explicit TableWriter(const TableSchema& table) : table_(table) {}
    // The table is written under this name and renamed to path() once it and its indexes are
    // whole.
    std::string draft_path() const { return table_.name + ".DB_"; }

    int create(std::string* error) {
        int e = 0;
        dbf_ =
            tables::DbfFile::create(draft_path(), table_.fields, tables::OpenMode::kCreateNew, &e);
        if (!dbf_) {
            *error = path() + ": " + error_name(e != 0 ? e : tables::kErrorCreatingFile);
            return 1;
        }
        return 0;
    }

    RecordSink sink() {
        return [this](const RecordBuilder& r) {
            pending_.insert(pending_.end(), r.data(), r.data() + r.length());
            ++pending_count_;
            if (pending_.size() >= kBlockBytes) write_pending();
        };
    }

    // Writes what is still pending. 0, or 1 with *error set.
    int finish(std::string* error) {
        write_pending();
        if (failed_ != 0) {
            *error = path() + ": " + error_name(failed_);
            return 1;
        }
        return 0;
    }

    tables::DbfFile& dbf() { return *dbf_; }
    std::string path() const { return table_.name + ".DBF"; }

  private:
    static constexpr size_t kBlockBytes = 1 << 20;

    void write_pending() {
        if (pending_count_ == 0) return;
        if (failed_ == 0) failed_ = dbf_->append_many(pending_.data(), pending_count_);
        pending_.clear();
        pending_count_ = 0;
    }

    const TableSchema& table_;
    std::unique_ptr<tables::DbfFile> dbf_;
    std::vector<char> pending_;
    uint32_t pending_count_ = 0;
    int failed_ = 0;
};

// The files made so far, removed again unless the whole set was made.
class CreatedFiles {
  public:
    ~CreatedFiles() {
        if (keep_) return;
        for (const auto& path : paths_) tables::file_system().remove(path);
    }
    void add(const std::string& path) { paths_.push_back(path); }
    void keep() { keep_ = true; }

  private:
    std::vector<std::string> paths_;
    bool keep_ = false;
};

void fill_table(const ProgramSchema& program, const TableSchema& table, const InitRequest& request,
                const RecordSink& sink) {
    if (&table == &program.options) {
        options_record(program, request.demo, sink);
    } else if (&table == &program.names) {
        if (request.demo) demo_names(program, sink);
    } else {
        if (request.demo) demo_entries(program, sink);
        synthetic_entries(program, request.entries, request.seed, sink);
    }
}

std::string index_draft_path(const IndexSchema& index) {
    return index.name + ".NX_";
}

// Drafts a run stopped part way left behind: with none of the set's files there, they are
// nobody's.
void remove_leftover_drafts(const ProgramSchema& program) {
    tables::FileSystem& fs = tables::file_system();
    for (const TableSchema* table : program.tables()) {
        if (fs.exists(table->name + ".DB_")) fs.remove(table->name + ".DB_");
        for (const IndexSchema& index : table->indexes) {
            if (fs.exists(index_draft_path(index))) fs.remove(index_draft_path(index));
        }
    }
}

// Gives a whole draft its own name. 0, or 1 with *error set.
int put_in_place(const std::string& draft, const std::string& path, std::string* error) {
    if (tables::file_system().rename(draft, path) == 0) return 0;
    *error = path + ": " + error_name(tables::kErrorCreatingFile);
    return 1;
}

}  // namespace

int init_files(const InitRequest& request, std::string* error) {
    const ProgramSchema& program = *request.program;
    for (const auto& name : program.file_names()) {
        if (tables::file_system().exists(name)) {
            *error = name + " already exists; no file was created or changed";
            return 1;
        }
    }
    remove_leftover_drafts(program);
    // Each file is written whole under a draft name and only then takes its own name, the index
    // files before their table: a run stopped at any moment leaves only whole files under the
    // set's names (some of them perhaps missing), never a table whose indexes lack its records.
    CreatedFiles created;
    for (const TableSchema* table : program.tables()) {
        TableWriter writer(*table);
        // None of the files existed a moment ago, so whatever is there after a failure is ours.
        created.add(writer.draft_path());
        created.add(writer.path());
        if (writer.create(error) != 0) return 1;
        fill_table(program, *table, request, writer.sink());
        if (writer.finish(error) != 0) return 1;
        for (const IndexSchema& index : table->indexes) {
            const std::string draft = index_draft_path(index);
            created.add(draft);
            created.add(index.name + ".NDX");
            auto ndx = create_index_file(index, draft, tables::OpenMode::kCreateNew, error);
            if (!ndx) return 1;
            if (fill_index(*table, index, writer.dbf(), *ndx, error) != 0) return 1;
        }
        for (const IndexSchema& index : table->indexes) {
            if (put_in_place(index_draft_path(index), index.name + ".NDX", error) != 0) return 1;
        }
        if (put_in_place(writer.draft_path(), writer.path(), error) != 0) return 1;
    }
    created.keep();
    return 0;
}

}  // namespace homebooks
