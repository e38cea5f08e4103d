/*
 * Wraps each POSIX file it opens so that reads, writes, syncs, truncates and reserves first ask
 * the shared FaultFileSystem whether to fail. Creating opens, renames and removes ask the same
 * should_fail, so one set of counters spans all open files. A refused operation returns its error
 * without reaching the real file, short writes excepted.
 */
#include "fault_fs_support.h"

#include <cerrno>

namespace tables_test {

namespace {

class FaultFile : public tables::File {
  public:
    // Keeps a reference to fs, so the file system must outlive the files it opened.
    FaultFile(std::unique_ptr<tables::File> real, FaultFileSystem& fs, std::string path)
        : real_(std::move(real)), fs_(fs), path_(std::move(path)) {}

    int64_t read_at(uint64_t offset, void* buffer, size_t n) override {
        if (fs_.should_fail(FaultOp::kRead)) return -EIO;
        return real_->read_at(offset, buffer, n);
    }
    int write_at(uint64_t offset, const void* data, size_t n) override {
        // Asked before should_fail, so a write picked here adds nothing to the counts.
        if (fs_.write_chosen_to_fail(path_, offset, n)) return -ENOSPC;
        if (fs_.should_fail(FaultOp::kWrite)) {
            // Rounds up: of 5 bytes 3 are written, and a 1-byte write lands whole though -EIO is
            // returned.
            if (fs_.writes_short() && n > 0) real_->write_at(offset, data, (n + 1) / 2);
            return -EIO;
        }
        return real_->write_at(offset, data, n);
    }
    int sync() override { return fs_.should_fail(FaultOp::kSync) ? -EIO : real_->sync(); }
    int truncate(uint64_t size) override {
        return fs_.should_fail(FaultOp::kTruncate) ? -EIO : real_->truncate(size);
    }
    int reserve(uint64_t offset, uint64_t length) override {
        return fs_.should_fail(FaultOp::kReserve) ? -ENOSPC : real_->reserve(offset, length);
    }
    int64_t size() override { return real_->size(); }
    int lock(bool wait) override { return real_->lock(wait); }
    int unlock() override { return real_->unlock(); }
    // Stores made through a mapping do not pass write_at, so they are neither counted nor failed.
    const uint8_t* map() override { return fs_.mappings() ? real_->map() : nullptr; }
    uint8_t* map_writable(uint64_t size) override {
        return fs_.mappings() ? real_->map_writable(size) : nullptr;
    }

  private:
    std::unique_ptr<tables::File> real_;
    FaultFileSystem& fs_;
    std::string path_;
};

}  // namespace

void FaultFileSystem::arm(FaultOp op, int nth, bool for_good) {
    armed_ = true;
    op_ = op;
    nth_ = nth;
    for_good_ = for_good;
    fired_ = false;
    // Counts restart here, so nth is relative to this call.
    for (int& c : counts_) c = 0;
}

bool FaultFileSystem::should_fail(FaultOp op) {
    // Counted even when disarmed or about to fail.
    int n = ++counts_[int(op)];
    if (op == FaultOp::kRead) {
        if (!armed_ || op_ != FaultOp::kRead) return false;
    }
    int any = op == FaultOp::kRead ? counts_[int(FaultOp::kAny)] : ++counts_[int(FaultOp::kAny)];
    // With kAny armed at 3, a write, a sync and a write fail at the second write: its own count is
    // 2, but the shared one is 3.
    if (armed_ && op_ == FaultOp::kAny) {
        op = FaultOp::kAny;
        n = any;
    }
    if (!armed_ || op != op_) return false;
    if (n == nth_ || (for_good_ && n > nth_)) {
        fired_ = true;
        return true;
    }
    return false;
}

std::unique_ptr<tables::File> FaultFileSystem::open(const std::string& path, tables::OpenMode mode,
                                                    int* error) {
    bool creating =
        mode == tables::OpenMode::kCreateNew || mode == tables::OpenMode::kCreateOrTrunc;
    // Decided before the real open, so a refused kCreateOrTrunc leaves an existing file's contents
    // alone.
    if (creating && should_fail(FaultOp::kCreate)) {
        if (error) *error = EIO;
        return nullptr;
    }
    auto real = tables::posix_file_system().open(path, mode, error);
    if (!real) return nullptr;
    return std::make_unique<FaultFile>(std::move(real), *this, path);
}

int FaultFileSystem::rename(const std::string& from, const std::string& to) {
    if (should_fail(FaultOp::kRename)) return -EIO;
    return tables::posix_file_system().rename(from, to);
}

int FaultFileSystem::remove(const std::string& path) {
    if (should_fail(FaultOp::kRemove)) return -EIO;
    return tables::posix_file_system().remove(path);
}

bool FaultFileSystem::exists(const std::string& path) {
    return tables::posix_file_system().exists(path);
}

}  // namespace tables_test
