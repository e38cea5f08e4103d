// `init` as one unit: stopped dead after each of its changes to the files (its Nth write, sync,
// rename, ...: what a kill leaves, since nothing later reaches the disk), it leaves either no
// file of the set or a set the next init recognises (its journal) and completes; the next init
// of the same kind then succeeds with exactly the files an init that was never stopped makes,
// `check` finds them consistent, and a file of the folder that init did not make is never
// touched.
#include <gtest/gtest.h>

#include <sstream>

#include "books/table_set.h"
#include "tables/fault_fs_support.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/init.h"
#include "tools/homebooks/init_journal.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

using Files = std::map<std::string, std::string>;

struct InitStopCase {
    const char* name;
    const char* program;
    bool demo;
    uint64_t entries;
};

void PrintTo(const InitStopCase& c, std::ostream* os) {
    *os << c.name;
}

class InitStopTest : public TempDirTest, public ::testing::WithParamInterface<InitStopCase> {
  protected:
    void TearDown() override {
        tables::set_file_system(nullptr);
        TempDirTest::TearDown();
    }
    homebooks::InitRequest request() const {
        homebooks::InitRequest r;
        r.program = books::find_program(GetParam().program);
        r.demo = GetParam().demo;
        r.entries = GetParam().entries;
        r.seed = 3;
        return r;
    }
    void clear_folder() {
        for (const auto& [name, bytes] : snapshot_directory()) std::remove(name.c_str());
    }
};

bool any_file_of_the_set(const books::ProgramSchema& program) {
    for (const std::string& name : program.file_names()) {
        if (tables::posix_file_system().exists(name)) return true;
    }
    return false;
}

TEST_P(InitStopTest, EveryStopLeavesNothingOrASetTheNextInitCompletes) {
    const books::ProgramSchema& program = *request().program;
    std::string error;
    ASSERT_EQ(homebooks::init_files(request(), &error), 0) << error;
    const Files whole = snapshot_directory();
    clear_folder();
    const std::string notes = "the user's own notes\n";

    int stops = 0;
    int completed = 0;
    for (int nth = 1; nth < 10000; ++nth) {
        SCOPED_TRACE("stopped after change " + std::to_string(nth - 1));
        clear_folder();
        write_file("NOTES.TXT", notes);
        tables_test::FaultFileSystem fs;
        fs.arm(tables_test::FaultOp::kAny, nth, true);
        tables::set_file_system(&fs);
        const int result = homebooks::init_files(request(), &error);
        tables::set_file_system(nullptr);
        if (!fs.fired()) {
            ASSERT_EQ(result, 0) << error;
            break;
        }
        ++stops;
        // What the stop left: nothing of the set, or the journal that names it.
        const bool journal =
            tables::posix_file_system().exists(homebooks::init_journal_name(program));
        if (!journal) {
            EXPECT_FALSE(any_file_of_the_set(program));
        }

        std::string notice;
        ASSERT_EQ(homebooks::init_files(request(), &error, &notice), 0) << error;
        EXPECT_EQ(!notice.empty(), journal) << notice;
        completed += journal ? 1 : 0;
        Files now = snapshot_directory();
        EXPECT_EQ(now["NOTES.TXT"], notes);
        now.erase("NOTES.TXT");
        EXPECT_EQ(now, whole);
        std::ostringstream out;
        EXPECT_EQ(homebooks::check_files(out), 0) << out.str();
    }
    std::printf("[ stops    ] %s: %d stop points, %d completed from the journal\n", GetParam().name,
                stops, completed);
    EXPECT_GT(stops, 20);
    EXPECT_GT(completed, 5);
}

INSTANTIATE_TEST_SUITE_P(Inits, InitStopTest,
                         ::testing::Values(InitStopCase{"AccountsDemo", "accounts", true, 0},
                                           InitStopCase{"CashbookEntries", "cashbook", false,
                                                        2000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A set completed from its journal when the program had opened one of its files meanwhile: the
// changed file stays as the program left it. A draft that is not the one written stops the
// completion, and nothing is touched.
using InitCompletionTest = TempDirTest;

TEST_F(InitCompletionTest, KeepsWhatAProgramChangedAndRefusesADraftThatIsNotTheOneWritten) {
    homebooks::InitRequest r;
    r.program = &books::accounts_schema();
    r.demo = true;
    std::string error;
    // The first stop that leaves the journal with HOM31.NDX in place and HOMEACC2 still a draft.
    auto stopped_with_journal = [&] {
        for (int nth = 1; nth < 1000; ++nth) {
            for (const auto& [name, bytes] : snapshot_directory()) std::remove(name.c_str());
            tables_test::FaultFileSystem fs;
            fs.arm(tables_test::FaultOp::kAny, nth, true);
            tables::set_file_system(&fs);
            homebooks::init_files(r, &error);
            tables::set_file_system(nullptr);
            tables::FileSystem& posix = tables::posix_file_system();
            if (posix.exists("ACCOUNTS.IN$") && posix.exists("HOM31.NDX") &&
                posix.exists("HOMEACC2.DB_")) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(stopped_with_journal());
    // A program opened what was there and changed it.
    std::string options = read_file("HOM31.NDX");
    options[8] = 'O';
    write_file("HOM31.NDX", options);
    std::string notice;
    ASSERT_EQ(homebooks::init_files(r, &error, &notice), 0) << error;
    EXPECT_EQ(notice, "an init of accounts cut short was completed: its files are whole");
    EXPECT_EQ(read_file("HOM31.NDX"), options);
    for (const std::string& name : books::accounts_schema().file_names()) {
        EXPECT_TRUE(tables::posix_file_system().exists(name)) << name;
    }
    EXPECT_FALSE(tables::posix_file_system().exists("ACCOUNTS.IN$"));

    ASSERT_TRUE(stopped_with_journal());
    std::string draft = read_file("HOMEACC2.DB_");
    draft[300] ^= 1;
    write_file("HOMEACC2.DB_", draft);
    const Files before = snapshot_directory();
    EXPECT_EQ(homebooks::init_files(r, &error), 1);
    EXPECT_EQ(error,
              "HOMEACC2.DB_ is not the file an init cut short wrote, so its set cannot be "
              "completed: remove the accounts files to start again");
    EXPECT_EQ(snapshot_directory(), before);
}

}  // namespace
}  // namespace tool_tests
