// A file system for tests that forwards to the POSIX one and fails chosen operations: the Nth
// write, truncate, sync, remove, create, rename or reserve (counted from when it was armed), once
// or from then on, or the Nth read. A failed reserve reports a full disk (-ENOSPC), the others an
// I/O error. kAny
// counts every one of these together: armed for good, it stands for a process that stops dead
// after its Nth change to the file system (nothing later reaches the files).
//
// Its files offer no mapping (every read and write goes through read_at and write_at, the path a
// fault test wants to see) unless offer_mappings is set: then they map like the POSIX files, so
// that the in-place path of the index blocks can meet the faults too.
//
// fail_writes_where aims at chosen writes instead: every write its chooser picks (by file name,
// offset and length) fails as on a full disk, armed or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tables/file.h"

namespace tables_test {

// kRead is no change to the file system: kAny does not count it, and it fails only when armed
// on its own.
enum class FaultOp { kWrite, kTruncate, kSync, kRemove, kCreate, kRename, kReserve, kAny, kRead };

class FaultFileSystem : public tables::FileSystem {
  public:
    // Fails the nth operation of that kind from now on (1 = the next one); with for_good, every
    // later one fails too.
    void arm(FaultOp op, int nth, bool for_good = false);
    void disarm() { armed_ = false; }
    // How many operations of that kind were made since the last arm (or since creation).
    int count(FaultOp op) const { return counts_[int(op)]; }
    bool fired() const { return fired_; }
    void offer_mappings(bool on) { mappings_ = on; }
    // With short writes on, a write that fails first writes the first half of its bytes, as a
    // write cut short by the disk would.
    void short_writes(bool on) { short_writes_ = on; }
    bool writes_short() const { return short_writes_; }
    using WriteChooser = std::function<bool(const std::string& path, uint64_t offset, size_t n)>;
    // Fails every write the chooser picks with -ENOSPC; null picks none again.
    void fail_writes_where(WriteChooser chooser) { chooser_ = std::move(chooser); }
    // True when a write of n bytes at offset into path is one fail_writes_where picked.
    bool write_chosen_to_fail(const std::string& path, uint64_t offset, size_t n) const {
        return chooser_ && chooser_(path, offset, n);
    }
    bool mappings() const { return mappings_; }

    // Called by the wrapped files: true when this operation must fail.
    bool should_fail(FaultOp op);

    std::unique_ptr<tables::File> open(const std::string& path, tables::OpenMode mode,
                                       int* error) override;
    int rename(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override;
    bool exists(const std::string& path) override;
    void sleep_retry() override { ++sleeps_; }
    int sleeps() const { return sleeps_; }

  private:
    bool armed_ = false;
    FaultOp op_ = FaultOp::kWrite;
    int nth_ = 0;
    bool for_good_ = false;
    bool fired_ = false;
    int counts_[int(FaultOp::kRead) + 1] = {};
    bool mappings_ = false;
    bool short_writes_ = false;
    int sleeps_ = 0;
    WriteChooser chooser_;
};

}  // namespace tables_test
