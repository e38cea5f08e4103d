// The list of mapped ranges and the SIGBUS handler that watches them, and the process-wide
// signal settings of the table layer (prepare_process_for_files).
//
// Why a handler: the layer reads tables and indexes through mappings and changes index blocks in
// place through a shared writable one, because a system call per record or per block would cost
// most of the time of a walk or an append. A mapping cannot report a failure: touching a page
// that the file no longer covers (another program truncated it) or that the disk has no room for
// raises SIGBUS. Index growth makes its room first (File::reserve), and the places that map again
// check the file's size, so the fault is left for a file cut short while the layer holds it. It
// cannot be undone, but it must not look like a crash either: the handler gives the terminal back
// (the fatal signal hook), says (after the program's name) which file was cut short and ends the
// process with exit code 1.
//
// The handler runs on the thread whose access faulted, in the middle of table-layer code, which
// holds no lock of the C library or the screen library at that moment; the list it walks is
// changed only by that same thread between accesses, so it is always whole when read.
#include "tables/mapping_guard.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "tables/error_hook.h"
#include "tables/file.h"
#include "tables/program_name.h"

namespace tables {

namespace posix_internal {

namespace {

struct GuardState {
    MappedRange* first = nullptr;
    bool prepared = false;
    struct sigaction previous_bus_action = {};
};

// Plain static storage, no constructor to run: the handler may read it at any moment.
GuardState guard_state;

const MappedRange* range_holding(const void* address) {
    const uint8_t* a = static_cast<const uint8_t*>(address);
    for (const MappedRange* r = guard_state.first; r != nullptr; r = r->next) {
        if (a >= r->begin && a < r->begin + r->length) return r;
    }
    return nullptr;
}

// True when the file now ends before the byte at offset: another program shortened it.
bool cut_short_before(const MappedRange& range, uint64_t offset) {
    struct stat st;
    return ::fstat(range.fd, &st) != 0 || static_cast<uint64_t>(st.st_size) <= offset;
}

void on_bus_error(int signal_number, siginfo_t* info, void*) {
    const MappedRange* range = info != nullptr ? range_holding(info->si_addr) : nullptr;
    if (range == nullptr) {
        // Not one of ours: the action the process had before decides. A fault proper happens
        // again when the instruction is retried; a signal sent by a program is sent again.
        ::sigaction(signal_number, &guard_state.previous_bus_action, nullptr);
        if (info == nullptr || info->si_code <= 0) ::raise(signal_number);
        return;
    }
    uint64_t offset =
        static_cast<uint64_t>(static_cast<const uint8_t*>(info->si_addr) - range->begin);
    bool cut = cut_short_before(*range, offset);
    run_fatal_signal_hook();
    write_standard_error(program_name());
    write_standard_error(": ");
    write_standard_error(range->path);
    write_standard_error(
        cut ? " was cut short by another program while in use; the program ends.\n"
            : " could not be changed: the disk has no room left; the program ends.\n");
    ::_exit(1);
}

uint64_t whole_pages(uint64_t length) {
    static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    return (length + page - 1) / page * page;
}

}  // namespace

void list_mapping(MappedRange& range, const void* begin, uint64_t length, int fd,
                  const char* path) {
    range.begin = static_cast<const uint8_t*>(begin);
    range.length = whole_pages(length);
    range.fd = fd;
    range.path = path;
    if (range.listed) return;
    range.prev = nullptr;
    range.next = guard_state.first;
    if (guard_state.first != nullptr) guard_state.first->prev = &range;
    guard_state.first = &range;
    range.listed = true;
}

void unlist_mapping(MappedRange& range) {
    if (!range.listed) return;
    if (range.prev != nullptr) {
        range.prev->next = range.next;
    } else {
        guard_state.first = range.next;
    }
    if (range.next != nullptr) range.next->prev = range.prev;
    range.prev = range.next = nullptr;
    range.listed = false;
}

}  // namespace posix_internal

void prepare_process_for_files() {
    posix_internal::GuardState& s = posix_internal::guard_state;
    if (s.prepared) return;
    s.prepared = true;
    // A write beyond the file-size limit then fails with EFBIG, reported like any failed write.
    // A program's own handler is left alone: with it too the write returns the error.
    struct sigaction xfsz;
    if (::sigaction(SIGXFSZ, nullptr, &xfsz) == 0 && xfsz.sa_handler == SIG_DFL) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
    struct sigaction bus = {};
    bus.sa_sigaction = posix_internal::on_bus_error;
    bus.sa_flags = SA_SIGINFO;
    sigfillset(&bus.sa_mask);
    ::sigaction(SIGBUS, &bus, &s.previous_bus_action);
}

}  // namespace tables
