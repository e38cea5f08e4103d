/*
 * Runs programs as child processes with their output captured, moves the bytes of whole
 * directories to and from memory, and drives the table layer over the accounts books. The
 * snapshot, put-back and table helpers use names relative to the current directory, so a test has
 * to be in its own folder first, which TempDirTest sees to. open_the_accounts_set comes before
 * write_change_batch, which works on the selected table, while entries_on_disk opens the file
 * afresh and so shows what was really written.
 */
#include "tools/tool_test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/file.h"
#include "tables/record_batch.h"
#include "tables/tables.h"

namespace tool_tests {

namespace {

// The child wrote through a duplicate of this descriptor and shares its offset, which therefore
// stands at the end of the output: without the seek nothing would be read.
std::string read_all(int fd) {
    std::string text;
    char buffer[65536];
    ssize_t n;
    ::lseek(fd, 0, SEEK_SET);
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

// The name is removed at once, so the file vanishes with its last descriptor. A file, unlike a
// pipe, never fills up and blocks a child whose parent is still waiting for it to end.
int temp_output_file() {
    char name[] = "/tmp/homebooks_out_XXXXXX";
    int fd = ::mkstemp(name);
    ::unlink(name);
    return fd;
}

}  // namespace

// The path is executed as given, with no search of PATH. A program that cannot be executed shows
// up as exit code 127.
RunResult run_program(const std::string& path, const std::vector<std::string>& args) {
    int out_fd = temp_output_file();
    int err_fd = temp_output_file();
    RunResult result;
    pid_t pid = ::fork();
    if (pid == 0) {
        // The pointers borrow the strings of path and args, which stay alive until execv replaces
        // the process.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // A program that reads its standard input meets end of file at once instead of waiting on
        // the terminal.
        int null_fd = ::open("/dev/null", O_RDONLY);
        ::dup2(null_fd, 0);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status, so exit_code keeps its -1.
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    result.out = read_all(out_fd);
    result.err = read_all(err_fd);
    ::close(out_fd);
    ::close(err_fd);
    return result;
}

RunResult run_homebooks(const std::vector<std::string>& args) {
    return run_program(HOMEBOOKS_BIN_DIR "/homebooks", args);
}

RunResult run_system_python(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> all = {std::string(HOMEBOOKS_SOURCE_DIR) + "/" + script};
    all.insert(all.end(), args.begin(), args.end());
    return run_program("/usr/bin/python3", all);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Subdirectories are neither entered nor listed.
std::map<std::string, std::string> snapshot_directory() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = read_file(entry.path().string());
        }
    }
    return files;
}

// Low byte first: the bytes 34 12 (hexadecimal) give 0x1234. An offset past the end throws,
// through at().
uint16_t u16_at(const std::string& bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(offset)) |
                                 static_cast<uint8_t>(bytes.at(offset + 1)) << 8);
}

uint32_t u32_at(const std::string& bytes, size_t offset) {
    return static_cast<uint32_t>(u16_at(bytes, offset)) |
           static_cast<uint32_t>(u16_at(bytes, offset + 2)) << 16;
}

void TempDirTest::SetUp() {
    ASSERT_TRUE(work_.enter("/tmp/homebooks_tools_"));
    dir_ = work_.path();
}

void TempDirTest::TearDown() {
    work_.go_back();
    work_.remove();
}

// The extra files go first, then every given file is written anew, changed or not. An empty map
// clears the directory of its regular files.
void put_back(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : snapshot_directory()) {
        if (files.count(name) == 0) std::remove(name.c_str());
    }
    for (const auto& [name, bytes] : files) write_file(name, bytes);
}

void open_the_accounts_set() {
    table_init();
    books::expect_tables(books::accounts_schema());
    for (const books::TableSchema* table : books::accounts_schema().tables()) {
        if (!tables::file_system().exists(table->name + ".DBF")) continue;
        // A table that does not open is passed over together with its indexes.
        if (table_use(table->name.c_str()) < 0) continue;
        for (const books::IndexSchema& index : table->indexes) {
            if (tables::file_system().exists(index.name + ".NDX")) index_use(index.name.c_str());
        }
    }
}

// Gives -1 as soon as a record cannot be reached, before table_write_batch is called.
int write_change_batch() {
    for (int recno : {3, 8, 21}) {
        if (table_go(recno) != kMoveDone) return -1;
        field_assign_int(f4ref("REC"), 12);
        record_stage_change();
    }
    if (table_go(7) != kMoveDone) return -1;
    field_assign_str(f4ref("REF"), "MOVED");
    field_assign_int(f4ref("NL_NO"), 770);
    record_stage_change();
    for (const char* reference : {"BATCH1", "BATCH2"}) {
        record_blank();
        field_assign_str(f4ref("REF"), reference);
        field_assign_int(f4ref("ACC_NO"), 1);
        field_assign_double(f4ref("NETPAID"), 9.99);
        record_stage();
    }
    return table_write_batch();
}

std::vector<std::string> entries_on_disk() {
    std::vector<std::string> out;
    int error = 0;
    auto dbf = tables::DbfFile::open("HOMEACC2.DBF", tables::OpenMode::kReadOnly, &error);
    if (!dbf) return out;
    std::vector<char> record(size_t(dbf->record_length()));
    for (uint32_t r = 1; r <= dbf->record_count(); ++r) {
        // Records count from 1. A failed read ends the list early, so it comes out shorter than
        // the file's count.
        if (dbf->read(r, record.data()) != 0) break;
        out.emplace_back(record.data(), record.size());
    }
    return out;
}

}  // namespace tool_tests
