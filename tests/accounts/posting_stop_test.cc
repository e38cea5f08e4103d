// A posting lands whole or not at all. The cash posting (its ledger entry and its cashbook
// entry) and the multiple entry (up to ten lines) are stopped dead after every single change the
// run makes to the files, the posting and the closing of the tables both; the next start then
// finds either none or all of the posting's entries, every entry from before exactly once, and
// files that `homebooks check` finds consistent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "accounts/multiple_entry.h"
#include "accounts/post_cash.h"
#include "accounts/start.h"
#include "accounts_fixture.h"
#include "tables/fault_fs_support.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/form.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace accounts_test {
namespace {

using Files = std::map<std::string, std::vector<uint8_t>>;

Files files_in_folder() {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        files[entry.path().filename().string()] = test_support::file_bytes(entry.path().string());
    }
    return files;
}

// Puts the folder back as it was: the files of `files` with their bytes, no other file.
void put_back(const Files& files) {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (files.count(entry.path().filename().string()) == 0) std::filesystem::remove(entry);
    }
    for (const auto& [name, bytes] : files) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void forget_the_run() {
    tables_reset_for_tests();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
    accounts::accounts_state_reset();
}

std::string entry_text(const Row& row) {
    return row.at("REF") + "|" + row.at("ACC_NO") + "|" + row.at("DETAILS") + "|" +
           row.at("NETRECD") + "|" + row.at("NETPAID") + "|" + row.at("NL_NO");
}

struct PostingCase {
    const char* name;
    // Sets the form's values and posts them with the program's own code.
    std::function<void(AccountsTest&)> post;
    size_t entries;  // how many entries the posting appends
};

void post_cash_form(AccountsTest&) {
    accounts::PostCashValues& v = accounts::post_cash_values();
    accounts::post_cash_reset();
    std::memcpy(v.reference, "CASH01", 6);
    v.cashbook = 1;
    v.ledger_account = 150;
    std::memcpy(v.date, "20240201", 8);
    std::memcpy(v.details, "Garden centre  ", 15);
    v.received = 100;
    accounts::post_cash_entries();
}

class PostingStopTest : public AccountsTest, public ::testing::WithParamInterface<PostingCase> {
  public:
    // Answers "y" to posting and "n" to posting more: the multiple entry form's own questions.
    void answer_post_and_no_more() { keys({'y', 'n'}); }
};

void post_ten_lines(AccountsTest& test) {
    accounts::MultipleEntryValues& v = accounts::multiple_entry_values();
    accounts::multiple_entry_reset();
    std::memcpy(v.reference, "MULT01", 6);
    v.book = 7;
    std::memcpy(v.date, "20240305", 8);
    for (int n = 0; n < accounts::kMultipleEntryLines; ++n) {
        std::snprintf(v.lines[n].details, sizeof v.lines[n].details, "Line %-10d", n + 1);
        v.lines[n].received = 10 + n;
        v.lines[n].paid = n % 3;
        v.lines[n].analysis = int16_t(300 + n);
    }
    static_cast<PostingStopTest&>(test).answer_post_and_no_more();
    int form = toolkit::window_define(1, 0, 24, 78);
    toolkit::window_activate(form);
    accounts::post_entries(form);
}

TEST_P(PostingStopTest, LeavesNoneOrAllOfThePostingEntries) {
    const PostingCase& c = GetParam();
    std::vector<Row> earlier;
    for (int i = 1; i <= 40; ++i) {
        char reference[8];
        std::snprintf(reference, sizeof reference, "E%d", i);
        earlier.push_back({{"REF", reference},
                           {"ACC_NO", std::to_string(i % 9)},
                           {"NL_NO", std::to_string(100 + i % 13)},
                           {"NETRECD", std::to_string(i)}});
    }
    add_records("HOMEACC2", earlier);
    forget_the_run();
    const Files before = files_in_folder();
    std::vector<std::string> before_rows;
    for (const Row& r : rows("HOMEACC2")) before_rows.push_back(entry_text(r));
    ASSERT_EQ(before_rows.size(), 40u);

    // The posting run through, to know its entries.
    table_init();
    accounts::accounts_start();
    table_use("HOMEACC2");
    c.post(*this);
    table_close_all();
    forget_the_run();
    std::vector<std::string> posted_rows;
    for (const Row& r : rows("HOMEACC2")) posted_rows.push_back(entry_text(r));
    ASSERT_EQ(posted_rows.size(), before_rows.size() + c.entries);

    int stops = 0;
    bool saw_none = false, saw_all = false;
    for (int nth = 1; nth < 500; ++nth) {
        SCOPED_TRACE("stopped after change " + std::to_string(nth - 1));
        put_back(before);
        bool fired = false, confirmed = false;
        {
            tables_test::FaultFileSystem fs;
            tables::set_file_system(&fs);
            table_init();
            accounts::accounts_start();
            table_use("HOMEACC2");
            fs.arm(tables_test::FaultOp::kAny, nth, true);
            c.post(*this);
            confirmed = !fs.fired();  // the posting returned before the run stopped
            table_close_all();
            fired = fs.fired();
            forget_the_run();  // what was not written when the run stopped never is
            tables::set_file_system(nullptr);
        }
        // The next start repairs what it finds (a marked index, bytes past the count).
        table_init();
        accounts::accounts_start();
        table_close_all();
        forget_the_run();

        std::vector<std::string> now;
        for (const Row& r : rows("HOMEACC2")) now.push_back(entry_text(r));
        if (confirmed) {
            EXPECT_EQ(now, posted_rows);
        } else {
            EXPECT_TRUE(now == before_rows || now == posted_rows) << now.size() << " entries";
        }
        saw_none = saw_none || now == before_rows;
        saw_all = saw_all || now == posted_rows;
        std::string report;
        EXPECT_EQ(check(&report), 0) << report;
        if (!fired) break;
        ++stops;
    }
    std::printf("[ stops    ] %s: %d stop points\n", c.name, stops);
    EXPECT_GT(stops, 3);
    EXPECT_TRUE(saw_none);
    EXPECT_TRUE(saw_all);
}

INSTANTIATE_TEST_SUITE_P(Postings, PostingStopTest,
                         ::testing::Values(PostingCase{"CashPosting", post_cash_form, 2},
                                           PostingCase{"TenLineMultipleEntry", post_ten_lines, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace accounts_test
