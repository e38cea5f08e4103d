// One call puts every module's process-wide state back as at process start: the table layer's
// tables, clock and file system, the toolkit's windows, console and printer writer, and the
// programs' references, each module having registered its own reset.
#include "tables/process_state.h"

#include <gtest/gtest.h>

#include "accounts/refs.h"
#include "accounts/start.h"
#include "books_fixture.h"
#include "cashbook/refs.h"
#include "cashbook/start.h"
#include "tables/expression.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace books_test {
namespace {

tables::ClockReading a_clock() {
    return {2026, 1, 2, 3, 4, 5};
}

int a_writer(int, const char*, size_t n) {
    return static_cast<int>(n);
}

class ProcessStateTest : public BooksTest {
  protected:
    ProcessStateTest() : BooksTest(books::cashbook_schema()) {}
};

TEST_F(ProcessStateTest, OneCallResetsEveryRegisteredModule) {
    // Every module changed from its start.
    table_init();
    ASSERT_GE(table_use("HOMECB"), 0);
    tables::set_clock(&a_clock);
    toolkit::set_dos_writer(&a_writer);
    const int window = toolkit::window_define(2, 2, 10, 40);
    ASSERT_GE(window, 0);
    accounts::refs().entries.table = 7;
    cashbook::refs().names.by_name = 3;
    ASSERT_EQ(&toolkit::console(), &screen);

    reset_process_state_for_tests();

    EXPECT_TRUE(tables::state().tables.empty() || !tables::state().tables[0].open);
    EXPECT_EQ(tables::state().selected, -1);
    EXPECT_EQ(tables::set_clock(nullptr), nullptr) << "the clock";
    EXPECT_NE(toolkit::set_dos_writer(nullptr), &a_writer) << "the printer writer";
    EXPECT_EQ(toolkit::toolkit_state().windows.live_count(), 0) << "the windows";
    EXPECT_NE(toolkit::console_if_made(), &screen) << "the console";
    EXPECT_EQ(accounts::refs().entries.table, -1);
    EXPECT_EQ(cashbook::refs().names.by_name, -1);
}

// A reset registered twice runs once; what is registered runs on every call.
int resets_run = 0;
void count_reset() {
    ++resets_run;
}

TEST(StateResetRegistry, ARegisteredResetRunsOncePerCall) {
    EXPECT_TRUE(tables::register_state_reset(&count_reset));
    EXPECT_TRUE(tables::register_state_reset(&count_reset));
    resets_run = 0;
    reset_process_state_for_tests();
    EXPECT_EQ(resets_run, 1);
    reset_process_state_for_tests();
    EXPECT_EQ(resets_run, 2);
}

}  // namespace
}  // namespace books_test
