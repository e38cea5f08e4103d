/*
 * Keeps named files as shared byte vectors and hands out File objects that work on them. The map
 * of names and each open file hold the same vector, so a write through one open file is seen by
 * the others on that vector, and the bytes outlive a rename or removal of the name. Views are
 * private copies, one per open file, brought up to date only when map() is called. Failures are
 * negative errno values, except in open, which returns null and stores a positive one.
 */
#include "fuzz/memory_fs_support.h"

#include <cerrno>
#include <cstring>

namespace fuzz_support {

namespace {

class MemoryFile : public tables::File {
  public:
    MemoryFile(std::shared_ptr<FileBytes> bytes, bool writable, bool reserve_by_writing)
        : bytes_(std::move(bytes)), writable_(writable), reserve_by_writing_(reserve_by_writing) {}

    int64_t read_at(uint64_t offset, void* buffer, size_t n) override {
        const FileBytes& b = *bytes_;
        if (offset >= b.size()) return 0;
        // A read across the end is cut short: 512 bytes asked at 600 of a 1000-byte file give 400.
        // The return above keeps this subtraction from wrapping.
        size_t got = std::min<uint64_t>(n, b.size() - offset);
        std::memcpy(buffer, b.data() + offset, got);
        return int64_t(got);
    }

    int write_at(uint64_t offset, const void* data, size_t n) override {
        if (!writable_) return -EBADF;
        // A bound well above anything a fuzz input can make, so that a runaway length is a
        // failed write rather than an exhausted machine.
        if (offset + n > kMaxFileSize) return -EFBIG;
        // Frees the view even when the length stays the same, so a pointer from map() must not be
        // used after a write; call map() again.
        forget_view();
        FileBytes& b = *bytes_;
        // A write beyond the end fills the gap with zeros.
        if (b.size() < offset + n) b.resize(offset + n, 0);
        std::memcpy(b.data() + offset, data, n);
        return 0;
    }

    int sync() override { return 0; }

    int truncate(uint64_t size) override {
        if (!writable_) return -EBADF;
        if (size > kMaxFileSize) return -EFBIG;
        forget_view();
        bytes_->resize(size, 0);
        return 0;
    }

    // As posix_fallocate: the file grows with zeros and the view stays as it was.
    int reserve(uint64_t offset, uint64_t length) override {
        if (reserve_by_writing_) return File::reserve(offset, length);
        if (!writable_) return -EBADF;
        if (offset + length > kMaxFileSize) return -EFBIG;
        // Grows only, never shrinks. An existing view keeps its old length until the next map().
        if (bytes_->size() < offset + length) bytes_->resize(offset + length, 0);
        return 0;
    }

    int64_t size() override { return int64_t(bytes_->size()); }
    int lock(bool) override { return 0; }
    int unlock() override { return 0; }

    const uint8_t* map() override {
        const FileBytes& b = *bytes_;
        if (b.empty()) return nullptr;
        // At an unchanged size the block is reused, so pointers from earlier calls stay valid and
        // see the refreshed bytes.
        if (view_ != nullptr && view_size_ == b.size()) {
            // Writes through another open file of the same name do not reach this copy; refresh
            // it so that the view shows the file as a shared mapping would.
            std::memcpy(view_.get(), b.data(), b.size());
            return view_.get();
        }
        // The size differs or there is no view: the old block is freed here, which ends pointers
        // from earlier calls.
        view_ = std::make_unique<uint8_t[]>(b.size());
        view_size_ = b.size();
        std::memcpy(view_.get(), b.data(), b.size());
        return view_.get();
    }

  private:
    static constexpr uint64_t kMaxFileSize = 64u << 20;

    void forget_view() {
        view_.reset();
        view_size_ = 0;
    }

    std::shared_ptr<FileBytes> bytes_;
    bool writable_;
    bool reserve_by_writing_;
    std::unique_ptr<uint8_t[]> view_;
    size_t view_size_ = 0;
};

}  // namespace

std::unique_ptr<tables::File> MemoryFileSystem::open(const std::string& path, tables::OpenMode mode,
                                                     int* error) {
    auto found = files_.find(path);
    const bool present = found != files_.end();
    auto fail = [&](int e) -> std::unique_ptr<tables::File> {
        if (error) *error = e;
        return nullptr;
    };
    switch (mode) {
        case tables::OpenMode::kReadOnly:
        case tables::OpenMode::kReadWrite:
            if (!present) return fail(ENOENT);
            return std::make_unique<MemoryFile>(found->second, mode == tables::OpenMode::kReadWrite,
                                                reserve_by_writing_);
        case tables::OpenMode::kCreateNew:
            if (present) return fail(EEXIST);
            break;
        case tables::OpenMode::kCreateOrTrunc:
            if (present) {
                // Emptied in place rather than replaced, so files already open on this name see
                // the truncation too.
                found->second->clear();
                return std::make_unique<MemoryFile>(found->second, true, reserve_by_writing_);
            }
            break;
    }
    auto bytes = std::make_shared<FileBytes>();
    files_[path] = bytes;
    return std::make_unique<MemoryFile>(bytes, true, reserve_by_writing_);
}

int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    auto found = files_.find(from);
    if (found == files_.end()) return -ENOENT;
    // A file open under the old name keeps its bytes, as an open descriptor does.
    std::shared_ptr<FileBytes> bytes = found->second;
    // Erasing ends the iterator, hence the pointer copied first. A file already named as the
    // target is replaced, though its open handles keep their bytes.
    files_.erase(found);
    files_[to] = bytes;
    return 0;
}

int MemoryFileSystem::remove(const std::string& path) {
    return files_.erase(path) == 1 ? 0 : -ENOENT;
}

bool MemoryFileSystem::exists(const std::string& path) {
    return files_.count(path) == 1;
}

Snapshot MemoryFileSystem::snapshot() const {
    Snapshot copy;
    // Copies the bytes, not the pointers, so later writes leave the snapshot unchanged.
    for (const auto& [name, bytes] : files_) copy[name] = *bytes;
    return copy;
}

void MemoryFileSystem::restore(const Snapshot& files) {
    files_.clear();
    // New vectors are made, so a file opened before the restore stays on its old bytes and no
    // longer affects the named file.
    for (const auto& [name, bytes] : files) files_[name] = std::make_shared<FileBytes>(bytes);
}

void MemoryFileSystem::put(const std::string& path, const uint8_t* data, size_t size) {
    files_[path] = std::make_shared<FileBytes>(data, data + size);
}

}  // namespace fuzz_support
