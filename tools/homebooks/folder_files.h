// A file system for the table layer that finds the books of one folder under the plain names the
// layer uses ("HOMEACC2.DBF", "HACC3.NDX"), whatever the current directory is: a name without a
// slash is taken inside the folder, any other path as it is. Everything is passed on to the file
// system it stands for, so what that allows and refuses is unchanged. The web view reads each of
// its folders through one (tools/homebooks/web_books.h), with the read-only file system above it.
#pragma once

#include <memory>
#include <string>

#include "tables/file.h"

namespace homebooks {

class FolderFileSystem : public tables::FileSystem {
  public:
    // The folder's files through base, which must outlive this file system.
    FolderFileSystem(tables::FileSystem& base, std::string folder)
        : base_(base), folder_(std::move(folder)) {}

    std::unique_ptr<tables::File> open(const std::string& path, tables::OpenMode mode,
                                       int* error) override {
        return base_.open(in_folder(path), mode, error);
    }
    int rename(const std::string& from, const std::string& to) override {
        return base_.rename(in_folder(from), in_folder(to));
    }
    int remove(const std::string& path) override { return base_.remove(in_folder(path)); }
    bool exists(const std::string& path) override { return base_.exists(in_folder(path)); }
    void sleep_retry() override { base_.sleep_retry(); }

    // The path base is given for a name.
    std::string in_folder(const std::string& path) const {
        if (path.find('/') != std::string::npos) return path;
        return folder_ + "/" + path;
    }

  private:
    tables::FileSystem& base_;
    std::string folder_;
};

}  // namespace homebooks
