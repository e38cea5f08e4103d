/*
 * Finds words for a table or index file that would not open by looking at the file again: whether
 * it exists, is locked, can be opened, and what its header says. plain_open_failure makes these
 * checks in order and passes tables on to describe_open_failure. say_open_failure prints the
 * result to standard error and remembers, for the length of a run, which files it has named and
 * whether a table failed; forget_open_failures clears that memory between runs. The pending checks
 * are separate and look for journals left by interrupted work.
 */
#include "tools/homebooks/open_failure.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <set>

#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/process_state.h"
#include "tables/rewrite_journal.h"
#include "tables/update_journal.h"
#include "tools/homebooks/index_build.h"

namespace homebooks {

namespace {

// Lowest byte first, whatever the machine's own order: 10 27 00 00 (hex) gives 10000. Each byte is
// widened before its shift, so a high top byte does not run into the sign of an int.
uint32_t get_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The length is tested first because the subtraction would wrap for a shorter text. Case matters:
// ".dbf" does not match ".DBF".
bool ends_with(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The failures of the table layer that say a file would not open.
bool is_open_failure(int number) {
    return number == tables::kErrorOpeningFile || number == tables::kErrorReadingFile ||
           number == tables::kErrorNotADatabase || number == tables::kErrorNotAnIndex ||
           number == tables::kErrorLockingFile;
}

// What say_open_failure has said in this run.
struct OpenFailures {
    std::set<std::string> said;
    bool table_failed = false;
};

// Created on the first call, so it can be used whatever order the program's static objects are set
// up in.
OpenFailures& open_failures() {
    static OpenFailures failures;
    return failures;
}

}  // namespace

std::string describe_unopenable(int os_error) {
    // The file system refuses what is not a regular file with these two (file_posix.cc).
    if (os_error == EISDIR) return "is a directory, not a table or index file";
    if (os_error == ENODEV) {
        return "is not a regular file (a FIFO, device or socket), not a table or index file";
    }
    if (os_error == EACCES || os_error == EPERM) {
        return "permission denied (this user may not read it)";
    }
    return "cannot be opened (" + std::string(std::strerror(os_error)) + ")";
}

// The file is opened afresh, and a refusal now takes precedence over the error passed in, which is
// used only when the header explains nothing.
std::string describe_open_failure(const std::string& path, int error) {
    int e = 0;
    auto file = tables::file_system().open(path, tables::OpenMode::kReadOnly, &e);
    if (!file) return describe_unopenable(e);
    // A header that looks like a table's, with more records counted than the file holds.
    uint8_t header[32] = {};
    int64_t size = file->size();
    // A file shorter than the 32 bytes examined skips the header test and gets the general answer.
    if (size >= 32 && file->read_at(0, header, 32) == 32 &&
        (header[0] == 0x03 || header[0] == 0x83)) {
        uint64_t count = get_u32(header + 4);
        uint64_t header_length = header[8] | header[9] << 8;
        uint64_t record_length = header[10] | header[11] << 8;
        uint64_t actual = static_cast<uint64_t>(size);
        // The first two tests protect the division and the subtraction below. With 100 records
        // counted, a header of 97 bytes and records of 50, a full file needs 5097 bytes; one of
        // 3097 holds (3097 - 97) / 50 = 60. A part of a record at the end is not counted.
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
    // A file that does not open, or a lock answer other than 1, counts as not in use.
    return file && file->locked_elsewhere() == 1;
}

std::string in_use_text() {
    return "in use by another program (end it, then try again)";
}

bool pack_pending(const std::string& path) {
    return tables::rewrite_pending(path) || tables::update_pending(path);
}

std::string pack_pending_text(const std::string& table_name) {
    // Takes the table's name without extension, unlike pack_pending, which takes the file's path.
    // Whatever is not an update is worded as a pack, so ask only once pack_pending is true.
    if (tables::update_pending(table_name + ".DBF")) {
        return "an interrupted change of several records of " + table_name + " is pending (" +
               tables::update_journal_name(table_name + ".DBF") +
               "): start the program to take it back";
    }
    return "an interrupted pack of " + table_name + " is pending: start the program to finish it";
}

std::string plain_open_failure(const std::string& path, int number) {
    if (!tables::file_system().exists(path)) return "missing";
    // The lock is asked about before the contents, since a file another program has open may be
    // changing, and its header would then give a misleading reason.
    if (number == tables::kErrorLockingFile || in_use_elsewhere(path)) return in_use_text();
    if (!ends_with(path, ".NDX")) return describe_open_failure(path, number);
    int e = 0;
    if (!tables::file_system().open(path, tables::OpenMode::kReadOnly, &e)) {
        return describe_unopenable(e);
    }
    return "not a readable index file (" + error_name(number) + ")";
}

bool say_open_failure(int number, const std::vector<std::string>& lines) {
    // The result says whether the caller may stay silent, not whether a line was printed: a file
    // already named also gives true.
    OpenFailures& failures = open_failures();
    // With no table open, an index or a field asked for only echoes the table that did not open.
    if (number == tables::kErrorNoOpenDatabase) return failures.table_failed;
    if (!is_open_failure(number) || lines.empty()) return false;
    const std::string& path = lines[0];
    if (!ends_with(path, ".DBF") && !ends_with(path, ".NDX")) return false;
    if (ends_with(path, ".DBF")) failures.table_failed = true;
    // insert reports whether the path is new, so a file that fails repeatedly gets one line per
    // run.
    if (failures.said.insert(path).second) {
        std::cerr << "homebooks: " << path << ": " << plain_open_failure(path, number) << "\n";
    }
    return true;
}

void forget_open_failures() {
    open_failures() = OpenFailures{};
}

}  // namespace homebooks

namespace {
// The variable is there so that its initializer runs at start-up and registers the reset.
const bool kOpenFailuresResetRegistered =
    tables::register_state_reset(&homebooks::forget_open_failures);
}  // namespace
