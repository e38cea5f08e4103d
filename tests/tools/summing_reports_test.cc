// The summing reports (the balances, the summaries and the trial balances of both programs) write
// the same bytes whether they take their groups' sums from one pass over the entries in record
// order or walk the entries in the order of an index: on sound books, where the pass stands for
// the walk, and on books whose indexes another program left out of step in ways the count at
// start-up cannot see, where the pass must not be taken. The walk is what the reports do on a file
// system without mappings (the fault file system with nothing armed), where no pass is made; the
// pass is taken on the real files wherever its proof holds (tests/tables/table_pass_test.cc).
// With a period the walks step over the entries outside it, and so does the pass.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/fault_fs_support.h"
#include "tables/ndx.h"
#include "tables/process_state.h"
#include "tools/homebooks/init.h"
#include "tools/homebooks/period.h"
#include "tools/homebooks/report_command.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

struct Program {
    const books::ProgramSchema& schema;
    const char* entries;  // the entries table
    const char* book;     // the field of the entries' book
    const char* by_book;  // its index
    const char* another;  // a book number the field can hold
    std::vector<const char*> reports;
};

const Program kAccounts = {
    books::accounts_schema(),
    "HOMEACC2",
    "ACC_NO",
    "HACC3",
    "777",
    {"account-balances", "nominal-summary", "trial-balance", "selected-balances"}};
const Program kCashbook = {books::cashbook_schema(),
                           "HOMECB",
                           "CB_NO",
                           "HOMIND3",
                           "8",
                           {"cashbook-summary", "nominal-summary", "trial-balance"}};

// Writes text over a field of a record, as another program that knows nothing of the indexes.
void write_field(const Program& p, uint32_t recno, const char* field, const std::string& text) {
    int error = 0;
    auto dbf =
        tables::DbfFile::open(std::string(p.entries) + ".DBF", tables::OpenMode::kReadOnly, &error);
    ASSERT_NE(dbf, nullptr);
    const int index = dbf->field_index(field);
    ASSERT_GE(index, 0);
    // A copy: the table's description goes with it below.
    const tables::FieldDef def = dbf->fields()[size_t(index)];
    std::string bytes = text;
    bytes.insert(0, size_t(def.length) - std::min(size_t(def.length), bytes.size()), ' ');
    const uint64_t at = uint64_t(dbf->header_length()) +
                        uint64_t(recno - 1) * uint64_t(dbf->record_length()) + uint64_t(def.offset);
    dbf.reset();
    std::fstream out(std::string(p.entries) + ".DBF",
                     std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(std::streamoff(at));
    out.write(bytes.data(), std::streamsize(def.length));
}

// The entry of record `from` in the book index made to name record `to` instead, through the
// index file alone: one record named twice, one not at all, the count unchanged.
void name_twice(const Program& p, uint32_t from, uint32_t to) {
    int error = 0;
    auto index = tables::NdxIndex::open(std::string(p.by_book) + ".NDX",
                                        tables::OpenMode::kReadWrite, &error);
    ASSERT_NE(index, nullptr);
    uint8_t key[8] = {};
    bool found = false;
    index->for_each([&](const uint8_t* k, uint32_t recno) {
        if (recno == from) {
            std::copy(k, k + 8, key);
            found = true;
        }
    });
    ASSERT_TRUE(found);
    ASSERT_EQ(index->remove(key, from), 0);
    ASSERT_EQ(index->insert(key, to), 0);
}

struct Damage {
    const char* what;
    void (*apply)(const Program& p);
};

const Damage kDamages[] = {
    {"none", [](const Program&) {}},
    {"a book number changed behind its index",
     [](const Program& p) {
         write_field(p, 7, p.book, p.another);
         write_field(p, 1500, p.book, p.another);
     }},
    {"an entry naming another record", [](const Program& p) { name_twice(p, 11, 2900); }},
    {"a nominal number in another form",
     [](const Program& p) { write_field(p, 5, "NL_NO", "5 "); }},
    {"an amount in another form", [](const Program& p) { write_field(p, 9, "NETRECD", "12.5 "); }},
};

struct Settings {
    int from;
    int to;
    int page;
    const char* period = nullptr;  // the entries walked, none for every entry
};

const Settings kSettings[] = {{-1, -1, -1},
                              {-1, -1, 7},
                              {3, 6, -1},
                              {6, 3, 12},
                              {1, 1, 5},
                              {0, 0, -1},
                              {-1, -1, -1, "2024-Q2"},
                              {2, 7, 9, "2024-03-05..2024-08-20"}};

std::string report_text(const Program& p, const char* report, const Settings& s, bool walk) {
    reset_process_state_for_tests();
    tables_test::FaultFileSystem no_mappings;
    if (walk) tables::set_file_system(&no_mappings);
    homebooks::ReportRequest request{.program = &p.schema,
                                     .report = homebooks::find_report(p.schema, report),
                                     .from = s.from,
                                     .to = s.to,
                                     .page = s.page,
                                     .period = std::nullopt};
    if (s.period != nullptr) {
        homebooks::Period period;
        std::string problem;
        EXPECT_TRUE(homebooks::parse_period(s.period, &period, &problem)) << problem;
        request.period = period;
    }
    std::ostringstream out;
    std::string error;
    const int status = homebooks::run_report(request, out, &error);
    reset_process_state_for_tests();
    return std::to_string(status) + "\n" + error + "\n" + out.str();
}

class SummingReports : public TempDirTest, public ::testing::WithParamInterface<const Program*> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setenv("HOMEBOOKS_CLOCK", "2025-06-30 12:00:00", 1);
    }
    void TearDown() override {
        unsetenv("HOMEBOOKS_CLOCK");
        TempDirTest::TearDown();
    }
};

TEST_P(SummingReports, WriteTheBytesOfTheWalkFromThePass) {
    const Program& p = *GetParam();
    for (const Damage& damage : kDamages) {
        homebooks::InitRequest init;
        init.program = &p.schema;
        init.entries = 3000;
        init.seed = 5;
        std::string error;
        ASSERT_EQ(homebooks::init_files(init, &error), 0) << error;
        damage.apply(p);
        for (const char* report : p.reports) {
            for (const Settings& s : kSettings) {
                SCOPED_TRACE(std::string(damage.what) + ", " + report + ", from " +
                             std::to_string(s.from) + " to " + std::to_string(s.to) + " page " +
                             std::to_string(s.page) + " period " + (s.period ? s.period : "-"));
                const std::string walked = report_text(p, report, s, true);
                EXPECT_EQ(report_text(p, report, s, false), walked);
                EXPECT_GT(walked.size(), 200u);
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            std::filesystem::remove(entry.path());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, SummingReports, ::testing::Values(&kAccounts, &kCashbook),
                         [](const auto& info) { return std::string(info.param->entries); });

}  // namespace
}  // namespace tool_tests
