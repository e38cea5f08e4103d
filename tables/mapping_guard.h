// The mappings of the POSIX files (file_posix.cc), listed so that a SIGBUS inside one of them ends
// the process cleanly instead of killing it. A mapped file that another program cuts short, or a
// store the disk has no room for, raises SIGBUS at the instruction that touches the page; there
// is no error code to return, so the handler ends the program with a message naming the file
// (prepare_process_for_files in file.h installs it).
#pragma once

#include <cstdint>

namespace tables::posix_internal {

// One mapping of an open file. Owned by the file; listed while it maps something.
struct MappedRange {
    const uint8_t* begin = nullptr;
    uint64_t length = 0;  // whole pages: a fault can only hit a page of the mapping
    int fd = -1;
    const char* path = nullptr;  // the file's name, as long as the file is open
    MappedRange* prev = nullptr;
    MappedRange* next = nullptr;
    bool listed = false;
};

// Records that range now maps [begin, begin + length) of fd (listing it when it is not yet).
void list_mapping(MappedRange& range, const void* begin, uint64_t length, int fd, const char* path);
// Takes range off the list (before its mapping is undone). Nothing when it is not listed.
void unlist_mapping(MappedRange& range);

}  // namespace tables::posix_internal
