// POSIX files for the table layer: pread/pwrite, open-file-description locks (so that a lock
// belongs to one open file, not to the whole process, and closing another descriptor of the same
// file cannot drop it), room made with posix_fallocate, a shared read-only mapping for walks and
// a shared writable one for index blocks changed in place, the modification time (fstat,
// futimens) and notes as extended attributes in the "user." namespace. Every mapping is listed
// with the mapping guard (mapping_guard.h), which ends the process cleanly when one of them
// faults. Only regular files are opened: a FIFO, device or directory is refused at once (EISDIR
// for a directory, ENODEV for the others).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "tables/file.h"
#include "tables/mapping_guard.h"
#include "tables/process_state.h"

namespace tables {

using posix_internal::list_mapping;
using posix_internal::MappedRange;
using posix_internal::unlist_mapping;

// Writing the range allocates it; bytes already in the file are read and written back unchanged.
int File::reserve(uint64_t offset, uint64_t length) {
    constexpr uint64_t kChunk = 64 * 1024;
    int64_t size_now = size();
    if (size_now < 0) return static_cast<int>(size_now);
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min(kChunk, length)));
    for (uint64_t at = offset; at < offset + length;) {
        size_t n = static_cast<size_t>(std::min(kChunk, offset + length - at));
        std::memset(chunk.data(), 0, n);
        if (at < static_cast<uint64_t>(size_now)) {
            int64_t got = read_at(at, chunk.data(), n);
            if (got < 0) return static_cast<int>(got);
        }
        if (int r = write_at(at, chunk.data(), n); r != 0) return r;
        at += n;
    }
    return 0;
}

namespace {

class PosixFile : public File {
  public:
    PosixFile(int fd, const std::string& path) : fd_(fd), path_(path) {}
    ~PosixFile() override {
        unmap();
        unmap_writable();
        ::close(fd_);
    }

    int64_t read_at(uint64_t offset, void* buffer, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, n - done,
                                  static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                return -errno;
            }
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
        return static_cast<int64_t>(done);
    }

    int write_at(uint64_t offset, const void* data, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t put = ::pwrite(fd_, static_cast<const char*>(data) + done, n - done,
                                   static_cast<off_t>(offset + done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return -errno;
            }
            done += static_cast<size_t>(put);
        }
        return 0;
    }

    int sync() override { return ::fdatasync(fd_) == 0 ? 0 : -errno; }

    int truncate(uint64_t size) override {
        if (size < mapped_size_) unmap();
        if (size < writable_size_) unmap_writable();
        return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : -errno;
    }

    int reserve(uint64_t offset, uint64_t length) override {
        if (length == 0) return 0;
        int r = 0;
        do {
            r = ::posix_fallocate(fd_, static_cast<off_t>(offset), static_cast<off_t>(length));
        } while (r == EINTR);
        if (r == 0) return 0;
        // A file system that cannot allocate ahead: writing the bytes allocates them too.
        if (r == EOPNOTSUPP || r == EINVAL) return File::reserve(offset, length);
        return -r;
    }

    int64_t size() override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return -errno;
        return st.st_size;
    }

    int lock(bool wait) override { return lock_whole(F_WRLCK, wait); }
    int lock_shared(bool wait) override { return lock_whole(F_RDLCK, wait); }

    int lock_whole(short type, bool wait) {
        struct flock fl = {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;  // the whole file, however long it grows
        for (;;) {
            if (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EACCES) return 1;
            return -errno;
        }
    }

    int locked_elsewhere() override {
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;
        if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return -errno;
        return fl.l_type == F_UNLCK ? 0 : 1;
    }

    int unlock() override {
        struct flock fl = {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0 ? 0 : -errno;
    }

    // The mapping follows writes (it is shared with the page cache); it is made again only when
    // the file has grown beyond it.
    const uint8_t* map() override {
        int64_t now = size();
        if (now <= 0) return nullptr;
        if (map_ != nullptr && static_cast<uint64_t>(now) <= mapped_size_) return map_;
        unmap();
        void* p = ::mmap(nullptr, static_cast<size_t>(now), PROT_READ, MAP_SHARED, fd_, 0);
        if (p == MAP_FAILED) return nullptr;
        map_ = static_cast<const uint8_t*>(p);
        mapped_size_ = static_cast<uint64_t>(now);
        list_mapping(read_range_, map_, mapped_size_, fd_, path_.c_str());
        return map_;
    }

    // A growing view is moved with mremap, which keeps the pages already mapped.
    uint8_t* map_writable(uint64_t size) override {
        if (size == 0) return nullptr;
        void* p = MAP_FAILED;
        if (writable_ != nullptr) {
            // Off the list while it moves: the old range may be reused by anything.
            unlist_mapping(write_range_);
            p = ::mremap(writable_, writable_size_, static_cast<size_t>(size), MREMAP_MAYMOVE);
            if (p == MAP_FAILED) unmap_writable();
        }
        if (p == MAP_FAILED) {
            p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                       0);
        }
        if (p == MAP_FAILED) return nullptr;
        writable_ = static_cast<uint8_t*>(p);
        writable_size_ = size;
        list_mapping(write_range_, writable_, writable_size_, fd_, path_.c_str());
        return writable_;
    }

    int64_t modified_ns() override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return -errno;
        return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }

    int set_modified_ns(int64_t ns) override {
        if (ns < 0) return -EINVAL;
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;  // the access time stays
        times[1].tv_sec = time_t(ns / 1000000000);
        times[1].tv_nsec = long(ns % 1000000000);
        return ::futimens(fd_, times) == 0 ? 0 : -errno;
    }

    int64_t read_note(const char* name, void* buffer, size_t size) override {
        const std::string key = std::string("user.") + name;
        ssize_t got = ::fgetxattr(fd_, key.c_str(), buffer, size);
        return got < 0 ? -errno : int64_t(got);
    }

    int write_note(const char* name, const void* data, size_t n) override {
        const std::string key = std::string("user.") + name;
        return ::fsetxattr(fd_, key.c_str(), data, n, 0) == 0 ? 0 : -errno;
    }

  private:
    void unmap_writable() {
        unlist_mapping(write_range_);
        if (writable_ != nullptr) ::munmap(writable_, writable_size_);
        writable_ = nullptr;
        writable_size_ = 0;
    }

    void unmap() {
        unlist_mapping(read_range_);
        if (map_ != nullptr) ::munmap(const_cast<uint8_t*>(map_), mapped_size_);
        map_ = nullptr;
        mapped_size_ = 0;
    }

    int fd_;
    std::string path_;
    MappedRange read_range_;
    MappedRange write_range_;
    const uint8_t* map_ = nullptr;
    uint64_t mapped_size_ = 0;
    uint8_t* writable_ = nullptr;
    uint64_t writable_size_ = 0;
};

// 0 for a regular file; EISDIR for a directory, ENODEV for anything else that is not a regular
// file (a FIFO, a device, a socket), or the error of fstat.
int regular_file_or_errno(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
}

class PosixFileSystem : public FileSystem {
  public:
    std::unique_ptr<File> open(const std::string& path, OpenMode mode, int* error) override {
        prepare_process_for_files();
        int flags = O_CLOEXEC;
        switch (mode) {
            case OpenMode::kReadWrite:
                flags |= O_RDWR;
                break;
            case OpenMode::kReadOnly:
                flags |= O_RDONLY;
                break;
            case OpenMode::kCreateNew:
                flags |= O_RDWR | O_CREAT | O_EXCL;
                break;
            case OpenMode::kCreateOrTrunc:
                flags |= O_RDWR | O_CREAT | O_TRUNC;
                break;
        }
        // Opened without blocking (a FIFO opened for reading would wait for a writer in open),
        // then refused unless it is a regular file: a FIFO, device or directory named like a
        // table or index is no file of the layer, and reading it could block or mean nothing.
        int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
        if (fd < 0) {
            if (error) *error = errno;
            return nullptr;
        }
        int refused = regular_file_or_errno(fd);
        if (refused == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            refused = errno;
        }
        if (refused != 0) {
            ::close(fd);
            if (error) *error = refused;
            return nullptr;
        }
        return std::make_unique<PosixFile>(fd, path);
    }

    int rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : -errno;
    }

    int remove(const std::string& path) override {
        return ::unlink(path.c_str()) == 0 ? 0 : -errno;
    }

    bool exists(const std::string& path) override {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    void sleep_retry() override {
        struct timespec one_second = {1, 0};
        ::nanosleep(&one_second, nullptr);
    }
};

struct FileSystemState {
    FileSystem* installed = nullptr;
};

FileSystemState& fs_state() {
    static FileSystemState state;
    return state;
}

}  // namespace

FileSystem& posix_file_system() {
    static PosixFileSystem fs;
    return fs;
}

FileSystem& file_system() {
    FileSystem* fs = fs_state().installed;
    return fs ? *fs : posix_file_system();
}

void set_file_system(FileSystem* fs) {
    fs_state().installed = fs;
}

}  // namespace tables

namespace {

void reset_file_system() {
    tables::set_file_system(nullptr);
}

const bool kFileSystemResetRegistered = tables::register_state_reset(&reset_file_system);

}  // namespace
