// A file system for the table layer that reads the books and never writes them: every file is
// opened read-only, and every write, truncation, creation, rename and removal is refused with
// EROFS, and so is setting a file's modification time or a note (the table layer reports the
// failure as it would any other). The whole-file lock is taken as a shared lock, which a
// read-only file can hold: asking for it succeeds while no other process holds the lock and fails
// at once otherwise, so that nothing waits; a program asking for it meanwhile waits until it is
// let go.
#pragma once

#include <memory>
#include <string>

#include "tables/file.h"

namespace homebooks {

class ReadOnlyFileSystem : public tables::FileSystem {
  public:
    // Reads through base, which must outlive this file system.
    explicit ReadOnlyFileSystem(tables::FileSystem& base) : base_(base) {}

    std::unique_ptr<tables::File> open(const std::string& path, tables::OpenMode mode,
                                       int* error) override;
    int rename(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override;
    bool exists(const std::string& path) override { return base_.exists(path); }
    void sleep_retry() override { base_.sleep_retry(); }

  private:
    tables::FileSystem& base_;
};

}  // namespace homebooks
