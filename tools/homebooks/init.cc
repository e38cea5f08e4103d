#include "tools/homebooks/init.h"

#include <cstring>
#include <memory>
#include <vector>

#include "tables/dbf.h"
#include "tables/file.h"
#include "tools/homebooks/demo_data.h"
#include "tools/homebooks/index_build.h"

namespace homebooks {

namespace {

// Writes a new table's records in large blocks straight after its header, then the 0x1A marker
// and the record count: one write per megabyte instead of three per record.
class TableWriter {
  public:
    explicit TableWriter(const TableSchema& table) : table_(table) {}

    int create(std::string* error) {
        int e = 0;
        dbf_ = tables::DbfFile::create(path(), table_.fields, tables::OpenMode::kCreateNew, &e);
        if (!dbf_) {
            *error = path() + ": " + error_name(e != 0 ? e : tables::kDbfCreating);
            return 1;
        }
        next_offset_ = static_cast<uint64_t>(dbf_->header_length());
        return 0;
    }

    RecordSink sink() {
        return [this](const RecordBuilder& r) {
            pending_.insert(pending_.end(), r.data(), r.data() + r.length());
            ++count_;
            if (pending_.size() >= kBlockBytes) write_pending();
        };
    }

    // Writes what is pending, the marker and the count; then reopens the table for reading.
    int finish(std::string* error) {
        write_pending();
        const char marker = 0x1A;
        uint8_t count[4] = {static_cast<uint8_t>(count_), static_cast<uint8_t>(count_ >> 8),
                            static_cast<uint8_t>(count_ >> 16), static_cast<uint8_t>(count_ >> 24)};
        if (!failed_) failed_ = dbf_->file().write_at(next_offset_, &marker, 1) != 0;
        if (!failed_) failed_ = dbf_->file().write_at(4, count, 4) != 0;
        if (!failed_) failed_ = dbf_->file().truncate(next_offset_ + 1) != 0;
        dbf_.reset();
        if (failed_) {
            *error = path() + ": " + error_name(tables::kDbfWriting);
            return 1;
        }
        int e = 0;
        dbf_ = tables::DbfFile::open(path(), tables::OpenMode::kReadOnly, &e);
        if (!dbf_ || dbf_->record_count() != count_) {
            *error = path() + ": " + error_name(e != 0 ? e : tables::kDbfReading);
            return 1;
        }
        return 0;
    }

    tables::DbfFile& dbf() { return *dbf_; }
    std::string path() const { return table_.name + ".DBF"; }

  private:
    static constexpr size_t kBlockBytes = 1 << 20;

    void write_pending() {
        if (pending_.empty()) return;
        if (!failed_) {
            failed_ = dbf_->file().write_at(next_offset_, pending_.data(), pending_.size()) != 0;
        }
        next_offset_ += pending_.size();
        pending_.clear();
    }

    const TableSchema& table_;
    std::unique_ptr<tables::DbfFile> dbf_;
    std::vector<char> pending_;
    uint64_t next_offset_ = 0;
    uint32_t count_ = 0;
    bool failed_ = false;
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

}  // namespace

int init_files(const InitRequest& request, std::string* error) {
    const ProgramSchema& program = *request.program;
    for (const auto& name : program.file_names()) {
        if (tables::file_system().exists(name)) {
            *error = name + " already exists; no file was created or changed";
            return 1;
        }
    }
    CreatedFiles created;
    for (const TableSchema* table : program.tables()) {
        TableWriter writer(*table);
        if (writer.create(error) != 0) return 1;
        created.add(writer.path());
        fill_table(program, *table, request, writer.sink());
        if (writer.finish(error) != 0) return 1;
        for (const IndexSchema& index : table->indexes) {
            created.add(index.name + ".NDX");
            if (build_index(*table, index, writer.dbf(), tables::OpenMode::kCreateNew, error) !=
                0) {
                return 1;
            }
        }
    }
    created.keep();
    return 0;
}

}  // namespace homebooks
