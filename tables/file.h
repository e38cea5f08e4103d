// The table layer's only way to the file system. Every read, write, lock and rename of a table
// or index file goes through these two interfaces, so that tests can put a fault-injecting file
// system in place (set_file_system) and check what a failure at any moment leaves on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tables {

// An open file. Results: 0 or a byte count on success, negative on failure (errno-style).
class File {
  public:
    virtual ~File() = default;

    // Reads up to n bytes at offset; returns the count read (short at end of file) or < 0.
    virtual int64_t read_at(uint64_t offset, void* buffer, size_t n) = 0;
    // Writes all n bytes at offset; returns 0 or < 0.
    virtual int write_at(uint64_t offset, const void* data, size_t n) = 0;
    virtual int sync() = 0;
    virtual int truncate(uint64_t size) = 0;
    // Makes room on the disk for the bytes [offset, offset + length), growing the file to
    // offset + length when it is shorter (new bytes read as zeros, bytes already there keep their
    // content), so that later stores into them, through a writable mapping too, cannot fail for
    // want of space. 0, or < 0 (-ENOSPC for a full disk, -EFBIG beyond the file-size limit).
    // The default writes the range through read_at and write_at, which allocates it.
    virtual int reserve(uint64_t offset, uint64_t length);
    // The file's size in bytes, or < 0.
    virtual int64_t size() = 0;
    // Whole-file advisory lock for this process. With wait false, returns 1 at once when another
    // process holds it; 0 when taken; < 0 on failure.
    virtual int lock(bool wait) = 0;
    // Whole-file shared lock, which a file open read-only may take: any number of readers hold
    // it together, and an exclusive lock (lock above) is not granted while one of them does.
    // Results as lock's; unlock lets it go. A file system without locks answers 0.
    virtual int lock_shared(bool wait) {
        (void)wait;
        return 0;
    }
    virtual int unlock() = 0;
    // Whether another process holds the whole-file lock, asked without taking it (the file may be
    // open read-only): 1 yes, 0 no, negative errno when it cannot be asked. A file system
    // without locks answers 0.
    virtual int locked_elsewhere() { return 0; }
    // A read-only view of [0, size()) that stays valid until the next write_at, truncate or
    // close, or null when the file system offers none (callers then use read_at). Used to walk
    // big files without a system call per record.
    virtual const uint8_t* map() { return nullptr; }
    // A shared writable view of the first size bytes (the file must be at least that long):
    // stores through it reach the file like write_at. Valid until the next map_writable,
    // truncate or close; null when the file system offers none (callers then use write_at).
    // Only bytes made room for (reserve, or written) may be stored into: a store into a hole
    // the disk has no room for cannot fail softly.
    virtual uint8_t* map_writable(uint64_t size) {
        (void)size;
        return nullptr;
    }
    // The time of the file's last change of content (its modification time), in nanoseconds
    // since the epoch; < 0 when the file system cannot say. Every write and truncation moves it
    // to the time of that change.
    virtual int64_t modified_ns() { return -1; }
    // Sets the modification time. 0, or < 0 where it cannot be set (the default).
    virtual int set_modified_ns(int64_t ns) {
        (void)ns;
        return -1;
    }
    // A small named value kept with the file but outside its bytes (an extended attribute):
    // read_note gives its length, read into buffer when it fits in size, or < 0 when the file has
    // no such value or the file system keeps none (the default); write_note sets it, 0 or < 0.
    virtual int64_t read_note(const char* name, void* buffer, size_t size) {
        (void)name, (void)buffer, (void)size;
        return -1;
    }
    virtual int write_note(const char* name, const void* data, size_t n) {
        (void)name, (void)data, (void)n;
        return -1;
    }
};

enum class OpenMode {
    kReadWrite,     // existing file, read and write
    kReadOnly,      // existing file, read only
    kCreateNew,     // create; fails when the file exists
    kCreateOrTrunc  // create, or truncate an existing file to 0
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // Opens path; returns null and sets *error (errno-style, may be null) on failure.
    virtual std::unique_ptr<File> open(const std::string& path, OpenMode mode, int* error) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Sleeps one lock-retry interval (one second on the real system).
    virtual void sleep_retry() = 0;
};

// The file system the table layer uses: the POSIX one unless a test installed another.
FileSystem& file_system();
// Installs a file system (null restores POSIX). The caller keeps ownership.
void set_file_system(FileSystem* fs);
// The POSIX implementation.
FileSystem& posix_file_system();

// Makes the process safe for the table layer's files, once (later calls do nothing): SIGXFSZ is
// ignored, so that a write beyond the file-size limit fails with EFBIG instead of ending the
// process; and a SIGBUS handler is installed for the mappings of the POSIX files: a fault inside
// one of them (the file was cut short by another program, or the disk had no room for a store)
// runs the fatal signal hook (error_hook.h), writes one line naming the file to standard error
// and ends the process with exit code 1. A SIGBUS anywhere else keeps its previous action.
// Called by table_init and by the POSIX file system when it opens its first file.
void prepare_process_for_files();

}  // namespace tables
