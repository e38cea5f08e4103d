// The child of the file-limit tests (file_limits_test.cc): one scenario through the table layer
// in a process of its own, so that the test sees from outside whether it ended cleanly or was
// killed by a signal. It works in the current directory on T.DBF (a character field KEY, maybe
// others) and its index T.NDX on KEY, which the test has made.
//
//   test_file_limits_child grow LIMIT_BYTES
//       Sets the file-size limit (RLIMIT_FSIZE) to LIMIT_BYTES, then appends records until an
//       append fails, and five more after that. Writes "appended N" (the appends that returned 0,
//       all of them before the first failure), then "error NUMBER FILE" for each error reported,
//       then closes the tables. Exits 0, or 2 when the files do not open.
//   test_file_limits_child cut table|index
//       Walks every record in index order (both files are mapped then), writes "ready" and waits
//       for a line on standard input, while the test cuts a file short. Then reads the last
//       record again (table), or seeks through the index (index), and writes "survived" when
//       that returned. Its fatal signal hook writes "terminal given back" to standard error; the
//       line about the file begins with "limits-child: ", the name the child gives itself.
//   test_file_limits_child foreign
//       Walks the table as above, then maps a file of its own outside the table layer, cuts it
//       short and reads from it: a fault the table layer must leave alone.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tables/error_hook.h"
#include "tables/program_name.h"
#include "tables/tables.h"

namespace {

struct Reported {
    int number;
    std::string file;
};

std::vector<Reported>& reported() {
    static std::vector<Reported> list;
    return list;
}

int record_error(int number, const std::vector<std::string>& lines) {
    reported().push_back({number, lines.empty() ? std::string() : lines.front()});
    return 0;
}

void give_terminal_back() {
    const char text[] = "terminal given back\n";
    if (::write(STDERR_FILENO, text, sizeof text - 1) < 0) return;
}

bool open_files() {
    return table_use("T") >= 0 && index_use("T") >= 0;
}

// A key of ten digits in scrambled order, so that the index grows all over its tree.
void assign_key(FieldHandle key, uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%010u", static_cast<unsigned>(n * 2654435761u % 1000000007u));
    field_assign_str(key, text);
}

int grow(long limit) {
    struct rlimit fsize;
    if (getrlimit(RLIMIT_FSIZE, &fsize) != 0) return 2;
    fsize.rlim_cur = static_cast<rlim_t>(limit);
    if (setrlimit(RLIMIT_FSIZE, &fsize) != 0) return 2;
    if (!open_files()) return 2;
    FieldHandle key = f4ref("KEY");
    long appended = 0;
    int after_failure = 0;
    for (uint32_t n = 1; n <= 2000000 && after_failure <= 5; ++n) {
        record_blank();
        assign_key(key, n);
        if (table_append() != 0) {
            ++after_failure;
        } else if (after_failure == 0) {
            ++appended;
        }
    }
    std::printf("appended %ld\n", appended);
    for (const Reported& r : reported()) std::printf("error %d %s\n", r.number, r.file.c_str());
    std::fflush(stdout);
    table_close_all();
    return 0;
}

// Every record in index order; the number of the last one.
int32_t walk_all() {
    int32_t last = 0;
    for (MoveResult r = table_top(); r == kMoveDone; r = table_skip(1)) last = table_recno();
    return last;
}

bool wait_for_the_cut() {
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

int cut(const std::string& which) {
    tables::set_fatal_signal_hook(give_terminal_back);
    if (!open_files()) return 2;
    int32_t last = walk_all();
    if (last == 0 || !wait_for_the_cut()) return 2;
    if (which == "table") {
        table_go(last);
    } else {
        table_seek_text("0");
    }
    std::printf("survived\n");
    return 0;
}

int foreign() {
    if (!open_files() || walk_all() == 0) return 2;
    int fd = ::open("FOREIGN.BIN", O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, 16384) != 0) return 2;
    void* p = ::mmap(nullptr, 16384, PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED || ::ftruncate(fd, 0) != 0) return 2;
    volatile const char* bytes = static_cast<const char*>(p);
    std::printf("read %d\n", bytes[8192]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tables::set_program_name("limits-child");  // the name its lines on standard error begin with
    if (argc < 2 || table_init() != 0) return 2;
    tables::set_error_reporter(record_error);
    std::string scenario = argv[1];
    if (scenario == "grow" && argc == 3) return grow(std::atol(argv[2]));
    if (scenario == "cut" && argc == 3) return cut(argv[2]);
    if (scenario == "foreign") return foreign();
    return 2;
}
