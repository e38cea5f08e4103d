#include "tools/homebooks/open_failure.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "tables/file.h"
#include "tables/rewrite_journal.h"
#include "tables/update_journal.h"
#include "tools/homebooks/index_build.h"

namespace homebooks {

namespace {

uint32_t get_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

std::string describe_unopenable(int os_error) {
    // The file system refuses what is not a regular file with these two (file_posix.cc).
    if (os_error == EISDIR) return "is a directory, not a table or index file";
    if (os_error == ENODEV) {
        return "is not a regular file (a FIFO, device or socket), not a table or index file";
    }
    return "cannot be opened (" + std::string(std::strerror(os_error)) + ")";
}

std::string describe_open_failure(const std::string& path, int error) {
    int e = 0;
    auto file = tables::file_system().open(path, tables::OpenMode::kReadOnly, &e);
    if (!file) return describe_unopenable(e);
    // A header that looks like a table's, with more records counted than the file holds.
    uint8_t header[32] = {};
    int64_t size = file->size();
    if (size >= 32 && file->read_at(0, header, 32) == 32 &&
        (header[0] == 0x03 || header[0] == 0x83)) {
        uint64_t count = get_u32(header + 4);
        uint64_t header_length = header[8] | header[9] << 8;
        uint64_t record_length = header[10] | header[11] << 8;
        uint64_t actual = static_cast<uint64_t>(size);
        if (record_length > 0 && header_length <= actual &&
            actual < header_length + count * record_length) {
            return "truncated: the header counts " + std::to_string(count) +
                   " records, the file holds " +
                   std::to_string((actual - header_length) / record_length);
        }
    }
    return "not a readable dBASE table (" + error_name(error) + ")";
}

bool in_use_elsewhere(const std::string& path) {
    int e = 0;
    auto file = tables::file_system().open(path, tables::OpenMode::kReadOnly, &e);
    return file && file->locked_elsewhere() == 1;
}

std::string in_use_text() {
    return "in use by another program (end it, then try again)";
}

bool pack_pending(const std::string& path) {
    return tables::rewrite_pending(path) || tables::update_pending(path);
}

std::string pack_pending_text(const std::string& table_name) {
    if (tables::update_pending(table_name + ".DBF")) {
        return "an interrupted change of several records of " + table_name + " is pending (" +
               tables::update_journal_name(table_name + ".DBF") +
               "): start the program to take it back";
    }
    return "an interrupted pack of " + table_name + " is pending: start the program to finish it";
}

}  // namespace homebooks
