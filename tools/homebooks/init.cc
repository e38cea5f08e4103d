#include "tools/homebooks/init.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "tables/batch_journal.h"
#include "tables/dbf.h"
#include "tables/file.h"
#include "tools/homebooks/demo_data.h"
#include "tools/homebooks/fitid_store.h"
#include "tools/homebooks/index_build.h"
#include "tools/homebooks/init_journal.h"
#include "tools/homebooks/stop_signals.h"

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

    // Writes what is still pending and syncs the draft. 0, or 1 with *error set (a stop signal
    // came: nothing is said).
    int finish(std::string* error) {
        write_pending();
        if (stopped_) return 1;
        if (failed_ == 0) failed_ = dbf_->sync();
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
        if (failed_ == 0 && stop_requested()) stopped_ = true;
        if (failed_ == 0 && !stopped_) failed_ = dbf_->append_many(pending_.data(), pending_count_);
        pending_.clear();
        pending_count_ = 0;
    }

    const books::TableSchema& table_;
    std::unique_ptr<tables::DbfFile> dbf_;
    std::vector<char> pending_;
    uint32_t pending_count_ = 0;
    int failed_ = 0;
    bool stopped_ = false;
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
        synthetic_entries(program, request.entries, request.seed, sink, stop_requested);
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
        // A batch journal of a table that is not there names nothing of these books.
        remove_draft(tables::batch_journal_name(table->name + ".DBF"));
        remove_draft(tables::batch_journal_draft_name(table->name + ".DBF"));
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

// Forces a written file to the disk. 0, or 1 with *error set.
int sync_file(const std::string& path, std::string* error) {
    int e = 0;
    auto file = tables::file_system().open(path, tables::OpenMode::kReadOnly, &e);
    if (file && file->sync() == 0) return 0;
    *error = path + ": " + error_name(tables::kErrorWritingFile);
    return 1;
}

std::string request_words(const InitRequest& request) {
    return "demo=" + std::to_string(request.demo ? 1 : 0) +
           " entries=" + std::to_string(request.entries) + " seed=" + std::to_string(request.seed);
}

// Writes every table of the set and its index files whole under their draft names, synced; the
// journal's lines for them, in the order they go in place (each table's indexes before it).
// 0, or 1 with *error set (empty when a stop signal came).
int write_drafts(const InitRequest& request, CreatedFiles& created, std::vector<InitFile>* files,
                 std::string* error) {
    const books::ProgramSchema& program = *request.program;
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
            if (stop_requested()) return 1;
            const std::string draft = index_draft_path(index);
            note_new(draft);
            auto ndx = create_index_file(index, draft, tables::OpenMode::kCreateNew, error);
            if (!ndx) return 1;
            if (fill_index(*table, index, writer.dbf(), *ndx, error) != 0) return 1;
            ndx.reset();
            if (sync_file(draft, error) != 0) return 1;
            files->push_back({draft, index.name + ".NDX", 0, 0});
        }
        files->push_back({writer.draft_path(), writer.path(), 0, 0});
    }
    for (InitFile& f : *files) {
        if (!file_digest(f.draft, &f.size, &f.digest)) {
            *error = f.draft + ": " + error_name(tables::kErrorReadingFile);
            return 1;
        }
    }
    return 0;
}

// An init cut short before: completed (when the set is whole again, *notice says so and *done
// tells whether that was what this init asks for), or the reason it cannot be in *error.
// 0 to go on, 1 to stop.
int finish_an_init_cut_short(const InitRequest& request, std::string* error, std::string* notice,
                             bool* done) {
    std::string asked;
    std::string problem;
    switch (complete_cut_init(*request.program, &asked, &problem)) {
        case CutInit::kNone:
        case CutInit::kGone:
            return 0;
        case CutInit::kCannotComplete:
            *error = problem;
            return 1;
        case CutInit::kCompleted:
            *notice = "an init of " + request.program->program +
                      " cut short was completed: its files are whole";
            *done = asked == request_words(request);
            return 0;
    }
    return 0;
}

}  // namespace

int init_files(const InitRequest& request, std::string* error, std::string* notice) {
    const books::ProgramSchema& program = *request.program;
    std::string scratch;
    if (notice == nullptr) notice = &scratch;
    notice->clear();
    // From here on a stop signal is only noted: what this run made goes before it ends.
    stop_requested();
    bool done = false;
    if (finish_an_init_cut_short(request, error, notice, &done) != 0) return 1;
    if (done) return 0;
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
    // Each file is written whole under a draft name, then the journal names them all, and only
    // then do they take their own names (the order and what a stop leaves: init_journal.cc). A
    // name is noted as made only when nothing was under it before this run made it (drafts are
    // created new, so a draft name already taken makes the creation fail; a set's name is noted
    // once its draft is renamed to it), so that a failure removes nothing that was there before.
    CreatedFiles created;
    InitJournal journal{program.program, request_words(request), {}};
    if (write_drafts(request, created, &journal.files, error) != 0) return 1;
    if (stop_requested()) return 1;
    if (write_init_journal(journal) != 0) {
        *error = init_journal_name(program) + ": " + error_name(tables::kErrorCreatingFile);
        return 1;
    }
    // Committed: a stop signal from here on is only noted, and the set goes in place.
    for (const InitFile& f : journal.files) {
        if (put_in_place(f.draft, f.name, created, error) != 0) {
            remove_init_journal(program);
            return 1;
        }
    }
    remove_init_journal(program);
    created.keep();
    return 0;
}

}  // namespace homebooks
