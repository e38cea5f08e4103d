// `init` that fails half-way (a file that cannot be created, a write that fails) removes every
// file it had made: the directory is left as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "books/table_set.h"
#include "tables/file.h"
#include "tools/homebooks/init.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// The POSIX file system, except that the Nth file created fails to open, or every write to the
// Nth file created fails.
class FailingFileSystem : public tables::FileSystem {
  public:
    enum class Fault { kCreate, kWrite };
    FailingFileSystem(Fault fault, int nth) : fault_(fault), nth_(nth) {}

    std::unique_ptr<tables::File> open(const std::string& path, tables::OpenMode mode,
                                       int* error) override {
        bool creating = mode == tables::OpenMode::kCreateNew;
        if (creating && ++created_ == nth_) {
            if (fault_ == Fault::kCreate) {
                if (error) *error = EIO;
                return nullptr;
            }
            auto file = posix().open(path, mode, error);
            return file ? std::make_unique<FailingWrites>(std::move(file)) : nullptr;
        }
        return posix().open(path, mode, error);
    }
    int rename(const std::string& from, const std::string& to) override {
        return posix().rename(from, to);
    }
    int remove(const std::string& path) override { return posix().remove(path); }
    bool exists(const std::string& path) override { return posix().exists(path); }
    void sleep_retry() override {}

  private:
    class FailingWrites : public tables::File {
      public:
        explicit FailingWrites(std::unique_ptr<tables::File> f) : f_(std::move(f)) {}
        int64_t read_at(uint64_t o, void* b, size_t n) override { return f_->read_at(o, b, n); }
        int write_at(uint64_t, const void*, size_t) override { return -EIO; }
        int sync() override { return f_->sync(); }
        int truncate(uint64_t size) override { return f_->truncate(size); }
        int64_t size() override { return f_->size(); }
        int lock(bool wait) override { return f_->lock(wait); }
        int unlock() override { return f_->unlock(); }

      private:
        std::unique_ptr<tables::File> f_;
    };
    static tables::FileSystem& posix() { return tables::posix_file_system(); }

    Fault fault_;
    int nth_;
    int created_ = 0;
};

class InitFailureTest : public TempDirTest {
  protected:
    void TearDown() override {
        tables::set_file_system(nullptr);
        TempDirTest::TearDown();
    }
};

TEST_F(InitFailureTest, EveryFileMadeIsRemovedWhenALaterStepFails) {
    for (const books::ProgramSchema* program : books::all_schemas()) {
        for (auto fault : {FailingFileSystem::Fault::kCreate, FailingFileSystem::Fault::kWrite}) {
            for (int nth = 1; nth <= 10; ++nth) {
                SCOPED_TRACE(program->program + " fault " +
                             (fault == FailingFileSystem::Fault::kCreate ? "create" : "write") +
                             " of file " + std::to_string(nth));
                FailingFileSystem fs(fault, nth);
                tables::set_file_system(&fs);
                homebooks::InitRequest request;
                request.program = program;
                request.demo = true;
                std::string error;
                EXPECT_EQ(homebooks::init_files(request, &error), 1);
                EXPECT_FALSE(error.empty());
                tables::set_file_system(nullptr);
                EXPECT_TRUE(snapshot_directory().empty()) << error;
            }
        }
    }
}

// What was under a name of the set before `init` ran is never removed: a symbolic link that
// points nowhere (which a plain existence test does not see) under a data file's name stops init
// before it writes anything; under a draft's name it makes the run fail, and the run removes
// only what it made.
TEST_F(InitFailureTest, ANameTakenBeforeTheRunIsLeftAsItWas) {
    struct Case {
        const char* link;  // a dangling symbolic link of this name is there before the run
        const char* error;
    };
    const Case cases[] = {
        {"HOMEACC2.DBF", "HOMEACC2.DBF already exists; no file was created or changed"},
        {"HACC3.NDX", "HACC3.NDX already exists; no file was created or changed"},
        {"HOMEACC2.DB_", "HOMEACC2.DBF: Creating File"},
        {"HACC3.NX_", "HACC3.NX_: Opening File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        std::filesystem::create_symlink("nowhere/at/all", c.link);
        homebooks::InitRequest request;
        request.program = &books::accounts_schema();
        request.demo = true;
        std::string error;
        EXPECT_EQ(homebooks::init_files(request, &error), 1);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(c.link)));
        EXPECT_EQ(std::filesystem::read_symlink(c.link), "nowhere/at/all");
        EXPECT_TRUE(snapshot_directory().empty());  // nothing else: what it made is gone
        std::filesystem::remove(c.link);
    }
}

// A draft file a stopped run left behind is still the tool's own: it goes, and init succeeds.
TEST_F(InitFailureTest, ADraftFileLeftByAStoppedRunIsReplaced) {
    write_file("HOMEACC2.DB_", "half a table");
    homebooks::InitRequest request;
    request.program = &books::accounts_schema();
    std::string error;
    EXPECT_EQ(homebooks::init_files(request, &error), 0) << error;
    EXPECT_EQ(snapshot_directory().count("HOMEACC2.DB_"), 0u);
    EXPECT_EQ(snapshot_directory().count("HOMEACC2.DBF"), 1u);
}

}  // namespace
}  // namespace tool_tests
