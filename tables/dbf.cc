// dBASE III table files (.DBF).
//
// All integers are little-endian. A file is a header, the field descriptors, a terminator, the
// records one after another, and an end-of-file marker:
//
//   offset  size  content
//   ------  ----  ------------------------------------------------------------------------
//   0       1     version: 0x03 plain table, 0x83 table with a .DBT memo file
//   1       1     year of last update: written as year - 1900 (126 = 2026); a byte below 80
//                 is read as 20xx, since some writers store year % 100
//   2       1     month of last update (1-12)
//   3       1     day of last update (1-31)
//   4       4     u32 number of records, deleted ones included (authoritative)
//   8       2     u16 header length = 32 + 32 x fields + 1 (one more is accepted: 0x00 after
//                 the terminator)
//   10      2     u16 record length = 1 + sum of the field lengths
//   12      20    zero
//
//   32      32    field descriptor 1:
//                   +0   11  name, upper case ASCII, NUL-padded (at most 10 characters)
//                   +11   1  type: 'C' character, 'N' numeric, 'D' date (CCYYMMDD),
//                            'L' logical, 'M' memo block number, 'F' float (read as 'N')
//                   +12   4  data address: written 0, ignored on reading
//                   +16   1  length in bytes: C 1-254, N and F 1-20, D 8, L 1, M 10
//                   +17   1  decimals: N and F below the length, 0 for the others
//                   +18  14  zero
//   64      32    field descriptor 2, ...
//   32+32n  1     0x0D terminator (optionally followed by one 0x00)
//
//   H       L     record 1: byte 0 is the deletion flag (0x20 live, 0x2A '*' deleted), then
//                 the fields in descriptor order without separators. C is left-aligned and
//                 blank-padded, N right-aligned and blank-filled with its declared decimals
//                 (blanks when unset), D is CCYYMMDD or blanks, L one of "YyNnTtFf?" or blank.
//   H+L     L     record 2, ...
//   H+nL    1     0x1A end-of-file marker (a missing marker is accepted)
//
// where H is the header length, L the record length and n the record count. A longer file is
// accepted and read by its count, which decides which records exist: the extra bytes may be an
// append cut short before its count was written, or damage; table_tail.h says how opening tells
// the one from the other.
#include "tables/dbf.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace tables {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr uint8_t kTerminator = 0x0D;
constexpr uint8_t kEndMarker = 0x1A;
constexpr int kMaxFields = 255;
constexpr int kMaxCharacterLength = 254;
constexpr int kMaxNumberLength = 20;

uint32_t get_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t get_u16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void put_u16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

bool known_type(char type) {
    return type == 'C' || type == 'N' || type == 'D' || type == 'L' || type == 'M' || type == 'F';
}

void today(uint8_t out[3]) {
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    out[0] = uint8_t(local.tm_year);  // years since 1900
    out[1] = uint8_t(local.tm_mon + 1);
    out[2] = uint8_t(local.tm_mday);
}

// Why a field's length or decimals cannot be those of its type; empty when they can. The record
// buffer, the entry forms and the key builders rely on these widths: a date is always 8 bytes.
std::string field_shape_problem(const FieldDef& f) {
    const std::string field = "field " + f.name + ": ";
    switch (f.type) {
        case 'C':
            if (f.length < 1 || f.length > kMaxCharacterLength) {
                return field + "character length " + std::to_string(f.length) + " (1 to 254)";
            }
            break;
        case 'N':
        case 'F':
            if (f.length < 1 || f.length > kMaxNumberLength) {
                return field + "numeric length " + std::to_string(f.length) + " (1 to 20)";
            }
            if (f.decimals >= f.length) {
                return field + std::to_string(f.decimals) + " decimals in a width of " +
                       std::to_string(f.length);
            }
            return "";
        case 'D':
            if (f.length != 8) return field + "date length " + std::to_string(f.length) + " (8)";
            break;
        case 'L':
            if (f.length != 1) return field + "logical length " + std::to_string(f.length) + " (1)";
            break;
        case 'M':
            if (f.length != 10) return field + "memo length " + std::to_string(f.length) + " (10)";
            break;
        default:
            return field + "unknown type";
    }
    if (f.decimals != 0) {
        return field + std::to_string(f.decimals) + " decimals on a field of type " +
               std::string(1, f.type);
    }
    return "";
}

// Reads the field descriptors from the whole header; the reason when they are not a dBASE III
// list, empty when they are.
std::string parse_descriptors(const std::vector<uint8_t>& header, std::vector<FieldDef>* fields) {
    const int header_length = int(header.size());
    int offset = kHeaderSize;
    int record_offset = 1;
    while (offset < header_length && header[offset] != kTerminator) {
        const std::string where = "field descriptor " + std::to_string(fields->size() + 1);
        if (offset + kDescriptorSize > header_length) {
            return where + " runs past the header length " + std::to_string(header_length);
        }
        if (int(fields->size()) == kMaxFields) return "more than 255 field descriptors";
        const uint8_t* d = header.data() + offset;
        FieldDef f;
        for (int i = 0; i < 11 && d[i] != 0; ++i) f.name.push_back(char(d[i]));
        if (f.name.empty() || f.name.size() > 10) return where + ": no field name";
        for (char c : f.name) {
            if (c < 0x21 || c > 0x7E) return where + ": the field name is not text";
        }
        f.type = char(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        if (f.type == 'F') {
            f.stored_type = 'F';
            f.type = 'N';
        }
        if (!known_type(f.type)) {
            return "field " + f.name + ": type byte " + std::to_string(d[11]) +
                   " is none of C N D L M F";
        }
        if (std::string problem = field_shape_problem(f); !problem.empty()) return problem;
        f.offset = record_offset;
        record_offset += f.length;
        fields->push_back(f);
        offset += kDescriptorSize;
    }
    if (fields->empty()) return "no field descriptors";
    if (offset >= header_length) {
        return "no descriptor terminator within the header length " + std::to_string(header_length);
    }
    // The terminator ends the header, or is followed by exactly one 0x00.
    if (offset + 1 == header_length) return "";
    if (offset + 2 == header_length && header[offset + 1] == 0x00) return "";
    return "header length " + std::to_string(header_length) + " does not match " +
           std::to_string(fields->size()) + " field descriptors";
}

}  // namespace

namespace {

char type_byte(const FieldDef& f) {
    return f.stored_type != 0 ? f.stored_type : f.type;
}

}  // namespace

bool same_field(const FieldDef& found, const FieldDef& expected) {
    return found.name == expected.name && type_byte(found) == type_byte(expected) &&
           found.length == expected.length &&
           (expected.type != 'N' || found.decimals == expected.decimals);
}

std::string describe_field(const FieldDef& f) {
    std::string text = f.name + " " + std::string(1, type_byte(f)) + " " + std::to_string(f.length);
    if (f.type == 'N') text += "." + std::to_string(f.decimals);
    return text;
}

std::string fields_difference(const std::vector<FieldDef>& expected,
                              const std::vector<FieldDef>& found) {
    for (size_t i = 0; i < std::min(found.size(), expected.size()); ++i) {
        if (!same_field(found[i], expected[i])) {
            return "field " + std::to_string(i + 1) + " is " + describe_field(found[i]) +
                   ", expected " + describe_field(expected[i]);
        }
    }
    if (found.size() != expected.size()) {
        return std::to_string(found.size()) + " fields, expected " +
               std::to_string(expected.size());
    }
    return "";
}

std::unique_ptr<DbfFile> DbfFile::open(const std::string& path, OpenMode mode, int* error,
                                       std::string* problem) {
    int os_error = 0;
    std::unique_ptr<File> file = file_system().open(path, mode, &os_error);
    if (!file) {
        *error = kErrorOpeningFile;
        return nullptr;
    }
    return from_file(path, std::move(file), error, problem);
}

std::unique_ptr<DbfFile> DbfFile::from_file(const std::string& path, std::unique_ptr<File> file,
                                            int* error, std::string* problem) {
    std::string scratch;
    if (problem == nullptr) problem = &scratch;
    problem->clear();
    *error = kErrorNotADatabase;
    int64_t size = file->size();
    if (size < 0) {
        *error = kErrorReadingFile;
        return nullptr;
    }
    uint8_t fixed[kHeaderSize];
    int64_t got = file->read_at(0, fixed, sizeof fixed);
    if (got < 0) {
        *error = kErrorReadingFile;
        return nullptr;
    }
    if (got < kHeaderSize) {
        *problem = "shorter than a table header (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    if (fixed[0] != 0x03 && fixed[0] != 0x83) {
        *problem = "version byte " + std::to_string(fixed[0]) + " is not a dBASE III table's";
        return nullptr;
    }

    auto dbf = std::unique_ptr<DbfFile>(new DbfFile());
    dbf->path_ = path;
    dbf->version_ = fixed[0];
    const int year = fixed[1] < 80 ? 2000 + fixed[1] : 1900 + fixed[1];
    dbf->last_update_ = {.year = year, .month = fixed[2], .day = fixed[3]};
    dbf->record_count_ = get_u32(fixed + 4);
    dbf->header_length_ = get_u16(fixed + 8);
    dbf->record_length_ = get_u16(fixed + 10);
    if (dbf->header_length_ < kHeaderSize + kDescriptorSize + 1) {
        *problem = "header length " + std::to_string(dbf->header_length_) + " leaves no field";
        return nullptr;
    }
    if (dbf->header_length_ > size) {
        *problem = "header length " + std::to_string(dbf->header_length_) +
                   " is past the end of the file (" + std::to_string(size) + " bytes)";
        return nullptr;
    }

    std::vector<uint8_t> header(size_t(dbf->header_length_));
    got = file->read_at(0, header.data(), header.size());
    if (got != int64_t(header.size())) {
        *error = got < 0 ? kErrorReadingFile : kErrorNotADatabase;
        return nullptr;
    }
    *problem = parse_descriptors(header, &dbf->fields_);
    if (!problem->empty()) return nullptr;
    const FieldDef& last = dbf->fields_.back();
    if (last.offset + last.length != dbf->record_length_) {
        *problem = "record length " + std::to_string(dbf->record_length_) + " is not the fields' " +
                   std::to_string(last.offset + last.length);
        return nullptr;
    }
    uint64_t needed = uint64_t(dbf->header_length_) +
                      uint64_t(dbf->record_count_) * uint64_t(dbf->record_length_);
    if (uint64_t(size) < needed) {
        *problem = "record count " + std::to_string(dbf->record_count_) +
                   " needs more bytes than the file holds (" + std::to_string(size) + ")";
        return nullptr;
    }

    dbf->file_ = std::move(file);
    dbf->append_buffer_.assign(size_t(dbf->record_length_) + 1, char(kEndMarker));
    *error = kErrorNone;
    return dbf;
}

std::unique_ptr<DbfFile> DbfFile::create(const std::string& path,
                                         const std::vector<FieldDef>& fields, OpenMode mode,
                                         int* error) {
    if (fields.empty() || int(fields.size()) > kMaxFields) {
        *error = kErrorCreatingFile;
        return nullptr;
    }
    int record_length = 1;
    bool memo = false;
    for (const FieldDef& f : fields) {
        if (f.name.empty() || f.name.size() > 10 || !known_type(f.type) ||
            !field_shape_problem(f).empty()) {
            *error = kErrorCreatingFile;
            return nullptr;
        }
        record_length += f.length;
        memo = memo || f.type == 'M';
    }
    if (record_length > 65535) {
        *error = kErrorRecordTooLarge;
        return nullptr;
    }
    const int header_length = kHeaderSize + kDescriptorSize * int(fields.size()) + 1;
    std::vector<uint8_t> bytes(size_t(header_length) + 1, 0);
    bytes[0] = memo ? 0x83 : 0x03;
    today(&bytes[1]);
    put_u32(&bytes[4], 0);
    put_u16(&bytes[8], uint16_t(header_length));
    put_u16(&bytes[10], uint16_t(record_length));
    for (size_t i = 0; i < fields.size(); ++i) {
        uint8_t* d = &bytes[kHeaderSize + kDescriptorSize * i];
        std::memcpy(d, fields[i].name.data(), fields[i].name.size());
        d[11] = uint8_t(type_byte(fields[i]));
        d[16] = uint8_t(fields[i].length);
        d[17] = uint8_t(fields[i].decimals);
    }
    bytes[header_length - 1] = kTerminator;
    bytes[header_length] = kEndMarker;

    int os_error = 0;
    std::unique_ptr<File> file = file_system().open(path, mode, &os_error);
    if (!file) {
        *error = kErrorCreatingFile;
        return nullptr;
    }
    if (file->write_at(0, bytes.data(), bytes.size()) != 0) {
        *error = kErrorWritingFile;
        return nullptr;
    }
    return from_file(path, std::move(file), error);
}

int DbfFile::field_index(const std::string& upper_name) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name == upper_name) return int(i);
    }
    return -1;
}

uint64_t DbfFile::excess_bytes() {
    int64_t size = file_->size();
    uint64_t used = uint64_t(header_length_) + uint64_t(record_count_) * record_length_ + 1;
    return size > 0 && uint64_t(size) > used ? uint64_t(size) - used : 0;
}

uint64_t DbfFile::bytes_after_records() {
    int64_t size = file_->size();
    uint64_t records_end = uint64_t(header_length_) + uint64_t(record_count_) * record_length_;
    return size > 0 && uint64_t(size) > records_end ? uint64_t(size) - records_end : 0;
}

int DbfFile::read(uint32_t recno, char* buffer) {
    if (recno == 0 || recno > record_count_) return kErrorReadingFile;
    uint64_t offset = uint64_t(header_length_) + uint64_t(recno - 1) * record_length_;
    int64_t got = file_->read_at(offset, buffer, size_t(record_length_));
    return got == record_length_ ? kErrorNone : kErrorReadingFile;
}

int DbfFile::write(uint32_t recno, const char* buffer) {
    if (recno == 0 || recno > record_count_) return kErrorWritingFile;
    forget_mapping();
    uint64_t offset = uint64_t(header_length_) + uint64_t(recno - 1) * record_length_;
    return file_->write_at(offset, buffer, size_t(record_length_)) == 0 ? kErrorNone
                                                                        : kErrorWritingFile;
}

int DbfFile::write_count() {
    uint8_t count[4];
    put_u32(count, record_count_);
    return file_->write_at(4, count, sizeof count) == 0 ? kErrorNone : kErrorWritingFile;
}

int DbfFile::append(const char* buffer) {
    return append_many(buffer, 1);
}

int DbfFile::append_many(const char* records, uint32_t n) {
    if (int r = write_uncounted(records, n); r != kErrorNone) return r;
    return count_appended(n);
}

int DbfFile::write_uncounted(const char* records, uint32_t n) {
    if (n == 0) return kErrorNone;
    forget_mapping();
    const size_t bytes = size_t(n) * size_t(record_length_);
    append_buffer_.resize(bytes + 1);
    std::memcpy(append_buffer_.data(), records, bytes);
    append_buffer_[bytes] = char(kEndMarker);
    uint64_t offset = uint64_t(header_length_) + uint64_t(record_count_) * record_length_;
    return file_->write_at(offset, append_buffer_.data(), append_buffer_.size()) == 0
               ? kErrorNone
               : kErrorWritingFile;
}

int DbfFile::count_appended(uint32_t n) {
    if (n == 0) return kErrorNone;
    forget_mapping();
    record_count_ += n;
    if (write_count() != kErrorNone) {
        record_count_ -= n;  // the records are not counted on disk, so they do not exist
        return kErrorWritingFile;
    }
    return kErrorNone;
}

const char* DbfFile::mapped_record(uint32_t recno) {
    if (recno == 0 || recno > record_count_) return nullptr;
    if (map_ == nullptr || recno > mapped_records_) {
        map_ = file_->map();
        if (map_ == nullptr) return nullptr;
        int64_t size = file_->size();
        uint64_t records =
            size > header_length_ ? uint64_t(size - header_length_) / record_length_ : 0;
        mapped_records_ = uint32_t(records < record_count_ ? records : record_count_);
        if (recno > mapped_records_) return nullptr;
    }
    return reinterpret_cast<const char*>(map_) + header_length_ +
           uint64_t(recno - 1) * record_length_;
}

int DbfFile::reread_count() {
    uint8_t count[4];
    if (file_->read_at(4, count, sizeof count) != int64_t(sizeof count)) return kErrorReadingFile;
    const uint32_t now = get_u32(count);
    const int64_t size = file_->size();
    if (size < 0 ||
        uint64_t(size) < uint64_t(header_length_) + uint64_t(now) * uint64_t(record_length_)) {
        return kErrorNotADatabase;
    }
    forget_mapping();
    record_count_ = now;
    return kErrorNone;
}

int DbfFile::stamp_header() {
    forget_mapping();
    uint8_t bytes[7];
    today(bytes);
    put_u32(bytes + 3, record_count_);
    if (file_->write_at(1, bytes, sizeof bytes) != 0) return kErrorWritingFile;
    last_update_ = {.year = 1900 + bytes[0], .month = bytes[1], .day = bytes[2]};
    return kErrorNone;
}

// The count is lowered first, so that at every moment the header counts only records that are
// wholly on disk.
int DbfFile::truncate_records(uint32_t count) {
    if (count > record_count_) return kErrorWritingFile;
    forget_mapping();
    uint32_t before = record_count_;
    record_count_ = count;
    // Cutting off only what lies past the count leaves the count as it is on disk.
    if (count != before && write_count() != kErrorNone) {
        record_count_ = before;
        return kErrorWritingFile;
    }
    uint64_t end = uint64_t(header_length_) + uint64_t(count) * record_length_;
    const char marker = char(kEndMarker);
    if (file_->write_at(end, &marker, 1) != 0) return kErrorWritingFile;
    if (file_->truncate(end + 1) != 0) return kErrorWritingFile;
    return kErrorNone;
}

int DbfFile::sync() {
    return file_->sync() == 0 ? kErrorNone : kErrorWritingFile;
}

}  // namespace tables
