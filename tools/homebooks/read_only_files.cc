#include "tools/homebooks/read_only_files.h"

#include <cerrno>

namespace homebooks {

namespace {

class ReadOnlyFile : public tables::File {
  public:
    explicit ReadOnlyFile(std::unique_ptr<tables::File> base) : base_(std::move(base)) {}

    int64_t read_at(uint64_t offset, void* buffer, size_t n) override {
        return base_->read_at(offset, buffer, n);
    }
    int write_at(uint64_t, const void*, size_t) override { return -EROFS; }
    int sync() override { return 0; }
    int truncate(uint64_t) override { return -EROFS; }
    int reserve(uint64_t, uint64_t) override { return -EROFS; }
    int64_t size() override { return base_->size(); }
    // The whole-file lock is taken shared, which a read-only file may hold: a program started
    // meanwhile waits for it to be let go, as it would for another copy of itself. Another
    // process holding the lock is a failure at once (never a wait): the books were found free
    // before the run began, so a program started since is using them now.
    int lock(bool) override { return base_->lock_shared(false) == 0 ? 0 : -EAGAIN; }
    int lock_shared(bool) override { return lock(false); }
    int unlock() override { return base_->unlock(); }
    int locked_elsewhere() override { return base_->locked_elsewhere(); }
    const uint8_t* map() override { return base_->map(); }
    uint8_t* map_writable(uint64_t) override { return nullptr; }
    // The modification time and the notes are read; neither is ever set.
    int64_t modified_ns() override { return base_->modified_ns(); }
    int set_modified_ns(int64_t) override { return -EROFS; }
    int64_t read_note(const char* name, void* buffer, size_t size) override {
        return base_->read_note(name, buffer, size);
    }
    int write_note(const char*, const void*, size_t) override { return -EROFS; }

  private:
    std::unique_ptr<tables::File> base_;
};

}  // namespace

std::unique_ptr<tables::File> ReadOnlyFileSystem::open(const std::string& path,
                                                       tables::OpenMode mode, int* error) {
    // Any other mode is refused before the base is touched. The error goes out as positive EROFS,
    // while the methods that return a status give it negated.
    if (mode != tables::OpenMode::kReadWrite && mode != tables::OpenMode::kReadOnly) {
        if (error) *error = EROFS;
        return nullptr;
    }
    // A caller that asked for kReadWrite sees no error here; it meets EROFS at its first write.
    std::unique_ptr<tables::File> file = base_.open(path, tables::OpenMode::kReadOnly, error);
    if (!file) return nullptr;
    return std::make_unique<ReadOnlyFile>(std::move(file));
}

int ReadOnlyFileSystem::rename(const std::string&, const std::string&) {
    return -EROFS;
}

int ReadOnlyFileSystem::remove(const std::string&) {
    return -EROFS;
}

}  // namespace homebooks
