#include "tools/homebooks/init.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "tables/dbf.h"
#include "tables/file.h"
#include "tools/homebooks/demo_data.h"
#include "tools/homebooks/fitid_store.h"
#include "tools/homebooks/index_build.h"

namespace homebooks {

namespace {

// Writes a new table's records in large blocks through DbfFile::append_many: one write (and one
// count update) per megabyte instead of per record.
class TableWriter {
  public:
    explicit TableWriter(const books::TableSchema& table) : table_(table) {}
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

    const books::TableSchema& table_;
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

void fill_table(const books::ProgramSchema& program, const books::TableSchema& table,
                const InitRequest& request, const RecordSink& sink) {
    if (&table == &program.options) {
        options_record(program, request.demo, sink);
    } else if (&table == &program.names) {
        if (request.demo) demo_names(program, sink);
    } else {
        if (request.demo) demo_entries(program, sink);
        synthetic_entries(program, request.entries, request.seed, sink);
    }
}

// Whether a directory entry of that name is there: a file, or a symbolic link, even one that
// points nowhere (which the file system's exists() does not see, since it follows links).
bool name_taken(const std::string& name) {
    std::error_code ignored;
    return tables::file_system().exists(name) ||
           std::filesystem::is_symlink(std::filesystem::symlink_status(name, ignored));
}

std::string index_draft_path(const books::IndexSchema& index) {
    return index.name + ".NX_";
}

// Drafts a run stopped part way left behind: with none of the set's files there, they are
// nobody's. A symbolic link under a draft name is no draft this tool wrote: it stays (and the
// run then fails to create the draft, leaving it as it was).
void remove_leftover_drafts(const books::ProgramSchema& program) {
    tables::FileSystem& fs = tables::file_system();
    auto remove_draft = [&fs](const std::string& draft) {
        std::error_code ignored;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(draft, ignored))) return;
        if (fs.exists(draft)) fs.remove(draft);
    };
    for (const books::TableSchema* table : program.tables()) {
        remove_draft(table->name + ".DB_");
        for (const books::IndexSchema& index : table->indexes)
            remove_draft(index_draft_path(index));
    }
}

// Gives a whole draft its own name, which from then on is one of the files made. 0, or 1 with
// *error set.
int put_in_place(const std::string& draft, const std::string& path, CreatedFiles& created,
                 std::string* error) {
    if (tables::file_system().rename(draft, path) == 0) {
        created.add(path);
        return 0;
    }
    *error = path + ": " + error_name(tables::kErrorCreatingFile);
    return 1;
}

}  // namespace

int init_files(const InitRequest& request, std::string* error) {
    const books::ProgramSchema& program = *request.program;
    for (const auto& name : program.file_names()) {
        if (name_taken(name)) {
            *error = name + " already exists; no file was created or changed";
            return 1;
        }
    }
    // The FITIDs of imports into earlier books would keep those lines out of these.
    if (const std::string fitids = fitid_file_for(program.entries.name); name_taken(fitids)) {
        *error = fitids +
                 " (the FITIDs of earlier books' imports) is here: move it away with "
                 "the books it belongs to; no file was created or changed";
        return 1;
    }
    remove_leftover_drafts(program);
    // Each file is written whole under a draft name and only then takes its own name, the index
    // files before their table: a run stopped at any moment leaves only whole files under the
    // set's names (some of them perhaps missing), never a table whose indexes lack its records.
    // A name is noted as made only when nothing was under it before this run made it (drafts are
    // created new, so a draft name already taken makes the creation fail; a set's name is noted
    // once its draft is renamed to it), so that a failure removes nothing that was there before.
    CreatedFiles created;
    auto note_new = [&created](const std::string& draft) {
        if (!name_taken(draft)) created.add(draft);
    };
    for (const books::TableSchema* table : program.tables()) {
        TableWriter writer(*table);
        note_new(writer.draft_path());
        if (writer.create(error) != 0) return 1;
        fill_table(program, *table, request, writer.sink());
        if (writer.finish(error) != 0) return 1;
        for (const books::IndexSchema& index : table->indexes) {
            const std::string draft = index_draft_path(index);
            note_new(draft);
            auto ndx = create_index_file(index, draft, tables::OpenMode::kCreateNew, error);
            if (!ndx) return 1;
            if (fill_index(*table, index, writer.dbf(), *ndx, error) != 0) return 1;
        }
        for (const books::IndexSchema& index : table->indexes) {
            if (put_in_place(index_draft_path(index), index.name + ".NDX", created, error) != 0) {
                return 1;
            }
        }
        if (put_in_place(writer.draft_path(), writer.path(), created, error) != 0) return 1;
    }
    created.keep();
    return 0;
}

}  // namespace homebooks
