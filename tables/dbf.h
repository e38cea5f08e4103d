// A dBASE III table file (.DBF) at the byte level: header, field descriptors, fixed-length
// records and the end-of-file marker. The layout is drawn in dbf.cc. This class knows nothing of
// indexes, selection or the record buffer of the operations; the table_*.cc files build those on
// top (their shared state is in table_state.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/error_numbers.h"
#include "tables/file.h"

namespace tables {

struct FieldDef {
    std::string name;  // upper case, at most 10 characters
    char type = 'C';   // 'C', 'N', 'D', 'L', 'M' ('F' is read as 'N')
    int length = 0;
    int decimals = 0;
    int offset = 0;  // offset of the field inside the record, the deletion byte being offset 0
    // The type byte as the file has it when it is not type ('F' for a float field read as 'N');
    // 0 otherwise, and in a description written here.
    char stored_type = 0;
};

// A field as messages name it: "REF C 6", "NETRECD N 8.2", a float field "AMOUNT F 8.2".
std::string describe_field(const FieldDef& field);
// Whether a field found in a file is the one expected: name, type byte, length, and for a number
// its decimals.
bool same_field(const FieldDef& found, const FieldDef& expected);
// The first way the fields found differ from those expected (name, type byte, length, decimals of
// a number, in order, then their number), in a few words: "field 2 is ACC_NO N 1.0, expected
// ACC_NO N 3.0"; empty when they are the same.
std::string fields_difference(const std::vector<FieldDef>& expected,
                              const std::vector<FieldDef>& found);

// The date of last update as stored in the header, the year made whole (both year conventions).
struct DbfDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

class DbfFile {
  public:
    // Opens an existing table and checks its header and field descriptors against the file
    // (types, lengths and decimals allowed for each type, record length, header length, record
    // count within the file size). On failure returns null and sets *error to an error number
    // (error_numbers.h); for kErrorNotADatabase, *problem (when given) says in a few words what
    // is wrong.
    static std::unique_ptr<DbfFile> open(const std::string& path, OpenMode mode, int* error,
                                         std::string* problem = nullptr);
    // Reads and checks the header of an already opened file (for example one the caller has
    // locked first), as open does.
    static std::unique_ptr<DbfFile> from_file(const std::string& path, std::unique_ptr<File> file,
                                              int* error, std::string* problem = nullptr);
    // Creates an empty table (header, descriptors, 0x0D, 0x1A). kCreateNew refuses an existing
    // file; kCreateOrTrunc replaces it.
    static std::unique_ptr<DbfFile> create(const std::string& path,
                                           const std::vector<FieldDef>& fields, OpenMode mode,
                                           int* error);

    const std::string& path() const { return path_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    int field_index(const std::string& upper_name) const;  // -1 when absent
    int record_length() const { return record_length_; }
    int header_length() const { return header_length_; }
    uint32_t record_count() const { return record_count_; }
    bool has_memo() const { return version_ == 0x83; }
    DbfDate last_update() const { return last_update_; }
    File& file() { return *file_; }
    // Bytes after the last counted record beyond the end marker: what an append interrupted
    // before its count was written leaves behind, or damage (table_tail.h judges which). The
    // count is authoritative.
    uint64_t excess_bytes();
    // All the bytes after the last counted record, the end marker included.
    uint64_t bytes_after_records();
    // Reads record recno (1-based) into buffer (record_length bytes). 0, or an error number
    // (error_numbers.h).
    int read(uint32_t recno, char* buffer);
    // Writes an existing record. 0, or an error number.
    int write(uint32_t recno, const char* buffer);
    // Appends a record, rewrites the 0x1A marker and then the header's record count, so that the
    // count on disk is current after every append. 0, or an error number.
    int append(const char* buffer);
    // Appends n records (n x record_length bytes) with one write, then the count. 0 or an error
    // number (error_numbers.h).
    int append_many(const char* records, uint32_t n);
    // The two halves of an append, for callers that must do work in between (bring indexes up to
    // date) and want a crash or failure anywhere before the count to leave no record behind:
    // write_uncounted writes n records after the counted ones and the end marker after them, but
    // no reader sees them until count_appended(n) raises the count and writes it into the header.
    // 0 or an error number; a failed count_appended leaves the count as it was.
    int write_uncounted(const char* records, uint32_t n);
    int count_appended(uint32_t n);
    // A pointer to record recno inside the file's mapping, or null (then use read). Valid until
    // the next write through this object.
    const char* mapped_record(uint32_t recno);
    // Asks the processor to fetch record recno from the mapping into its caches ahead of use.
    // Does nothing without a mapping that holds the record.
    void prefetch_record(uint32_t recno) const {
        if (map_ == nullptr || recno == 0 || recno > mapped_records_) return;
        const char* p = reinterpret_cast<const char*>(map_) + header_length_ +
                        uint64_t(recno - 1) * uint64_t(record_length_);
        __builtin_prefetch(p);
        __builtin_prefetch(p + record_length_ - 1);
    }
    // Reads the header's record count again (another program may have changed it while this one
    // held the file without its lock). 0, or an error number; a count the file is too short for
    // is refused (kErrorNotADatabase) and the count stays as it was.
    int reread_count();
    // Writes today's date and the record count into the header.
    int stamp_header();
    // Cuts the table to count records (rewriting the marker and the header's count, which a count
    // that stays as it is does not need: then only the bytes past it go). 0, or an error number
    // (error_numbers.h).
    int truncate_records(uint32_t count);
    // Forces written data to the disk. 0, or kErrorWritingFile.
    int sync();

  private:
    DbfFile() = default;
    int write_count();
    void forget_mapping() { map_ = nullptr; }

    std::string path_;
    std::unique_ptr<File> file_;
    std::vector<FieldDef> fields_;
    uint8_t version_ = 0x03;
    int header_length_ = 0;
    int record_length_ = 0;
    uint32_t record_count_ = 0;
    DbfDate last_update_;
    std::vector<char> append_buffer_;  // records and the end marker of the append being written
    const uint8_t* map_ = nullptr;
    uint32_t mapped_records_ = 0;
};

}  // namespace tables
