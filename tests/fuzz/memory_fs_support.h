// A file system held in memory, for the fuzz targets: every file is a byte vector, so that one
// input costs no disk traffic and a snapshot of a whole set of books can be put back before the
// next input.
//
// Its files offer a read-only view (map) as the POSIX files do, so that walks take the same
// mapped paths as in the programs; the view is a copy of exactly the file's bytes in a heap block
// of that size, so that the address sanitizer sees any read past the end of the file. They offer
// no writable view: index blocks go through the block cache. Locks always succeed: no other
// process shares these files. Room is made as posix_fallocate makes it (the file grows, the view
// stays), unless reserve_by_writing is set: then through File's default, which writes the range
// and so ends the view, as File's contract allows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tables/file.h"

namespace fuzz_support {

using FileBytes = std::vector<uint8_t>;
using Snapshot = std::map<std::string, FileBytes>;

class MemoryFileSystem : public tables::FileSystem {
  public:
    std::unique_ptr<tables::File> open(const std::string& path, tables::OpenMode mode,
                                       int* error) override;
    int rename(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override;
    bool exists(const std::string& path) override;
    void sleep_retry() override {}

    // Every file with its bytes, and putting such a set back (files not in it are removed).
    Snapshot snapshot() const;
    void restore(const Snapshot& files);
    void put(const std::string& path, const uint8_t* data, size_t size);
    // Files opened from now on make room through write_at (File::reserve's default).
    void set_reserve_by_writing(bool on) { reserve_by_writing_ = on; }

  private:
    std::map<std::string, std::shared_ptr<FileBytes>> files_;
    bool reserve_by_writing_ = false;
};

}  // namespace fuzz_support
