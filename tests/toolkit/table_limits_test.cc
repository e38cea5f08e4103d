// The growable tables of windows and menu items: reuse, growth and the fatal limit.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "support/sanitizers.h"
#include "toolkit/menu.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

using TableLimitsTest = ToolkitTest;

// Room for what the process holds now and 256 MB more: enough to go on, not enough for an image
// of 30000 x 30000 two-byte cells.
void limit_address_space_to_what_is_held_and_a_little_more() {
    // The first field of statm is the process's total size in pages. If it can't be read, the cap
    // is just the 256 MB.
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    // The image needs 30000 x 30000 x 2 = 1.8 billion bytes, far above the 268 million added here.
    rlim_t room = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{256} << 20);
    // Both the soft and the hard limit are lowered, which an ordinary process can't undo, so call
    // this only in a child process that is about to end.
    struct rlimit limit = {room, room};
    setrlimit(RLIMIT_AS, &limit);
}

TEST_F(TableLimitsTest, TheWindowTableGrowsByFiveUpTo650) {
    window_define(0, 0, 0, 0);  // base window 0 and this one
    EXPECT_EQ(toolkit_state().windows.capacity(), 10);
    // Nine more windows make eleven with the base window, one more than the capacity of 10, which
    // forces a step of five.
    for (int i = 2; i < 11; ++i) window_define(0, 0, 0, 0);
    EXPECT_EQ(toolkit_state().windows.capacity(), 15);
    for (int i = 11; i < 650; ++i) ASSERT_EQ(window_define(0, 0, 0, 0), i);
    EXPECT_EQ(toolkit_state().windows.capacity(), 650);
}

// The loop brings the table to 650 with the base window. EXPECT_EXIT runs its block in a child
// process, so the full table never reaches the other tests, and exit code 0 would reveal that the
// last call returned.
TEST_F(TableLimitsTest, The651stWindowIsError920AndEndsTheProcess) {
    EXPECT_EXIT(
        {
            for (int i = 1; i < 650; ++i) window_define(0, 0, 0, 0);
            screen.push_key(' ');
            window_define(0, 0, 0, 0);
            std::exit(0);  // not reached
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(TableLimitsTest, The920ReportShowsItsTextAndExtraLine) {
    // Checked inside the dying child: the report is on the screen when the key is read.
    EXPECT_EXIT(
        {
            for (int i = 1; i < 650; ++i) window_define(0, 0, 0, 0);
            screen.set_on_read([&] {
                bool ok = screen.picture(1, 0, 5, 80) ==
                          "          Error Number:    920\n"
                          "\n"
                          "          Memory Allocation Error\n"
                          "          h4create()\n";
                // The verdict goes to stderr because that is what EXPECT_EXIT matches in the
                // parent process.
                std::fprintf(stderr, ok ? "report-ok" : "report-wrong");
            });
            window_define(0, 0, 0, 0);
        },
        ::testing::ExitedWithCode(1), "report-ok");
}

TEST_F(TableLimitsTest, AnImageThatCannotBeAllocatedIs900AndEndsTheProcess) {
    if (test_support::kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under a cap on the address "
                        "space";
    }
    // The cap is set inside the child, so the test program itself keeps its memory. The hook is in
    // place before window_keep_image, the call that asks for the image.
    EXPECT_EXIT(
        {
            limit_address_space_to_what_is_held_and_a_little_more();
            window_define(0, 0, 29999, 29999);
            screen.set_on_read([&] {
                bool ok = screen.picture(1, 0, 3, 80) ==
                          "          Error Number:    900\n"
                          "\n"
                          "          Out of Memory";
                std::fprintf(stderr, ok ? "report-ok" : "report-wrong");
            });
            window_keep_image();
            std::exit(0);  // not reached
        },
        ::testing::ExitedWithCode(1), "report-ok");
}

// 5000 rounds exceed both limits, 650 windows and 1420 items, so the loop survives only if closing
// a window also frees its items. The one live window left is base window 0.
TEST_F(TableLimitsTest, ClosedWindowsFreeTheirRecordsSoDefiningGoesOnForever) {
    for (int i = 0; i < 5000; ++i) {
        int w = window_define(0, 0, 0, 0);
        window_keep_image();
        menu_item("item");
        window_close(w);
    }
    EXPECT_EQ(toolkit_state().windows.live_count(), 1);
    EXPECT_EQ(toolkit_state().items.live_count(), 0);
    EXPECT_EQ(toolkit_state().windows.capacity(), 10);
    EXPECT_EQ(toolkit_state().items.capacity(), 20);
}

TEST_F(TableLimitsTest, MenuItemsGrowByTwentyUpTo1420ThenAre920) {
    window_define(-1, -1, -1, -1);
    // A failed menu_item gives -1, hence the check for zero or more; 1420 is 71 steps of twenty.
    for (int i = 0; i < 1420; ++i) ASSERT_GE(menu_item("x"), 0);
    EXPECT_EQ(toolkit_state().items.capacity(), 1420);
    // The key is queued before the child starts, so the child finds it when the report waits.
    screen.push_key(' ');
    EXPECT_EXIT(menu_item("one too many"), ::testing::ExitedWithCode(1), "");
}

// Only windows 0 and 1 exist here, so 7 was never defined. The test checks the exit code, not the
// report's number.
TEST_F(TableLimitsTest, ClosingAWindowThatDoesNotExistIs950) {
    window_define(0, 0, 0, 0);
    screen.push_key(' ');
    EXPECT_EXIT(window_close(7), ::testing::ExitedWithCode(1), "");
}

// No window has been defined, so not even base window 0 exists. None of these calls may start the
// toolkit or touch the screen.
TEST_F(TableLimitsTest, OperationsWithoutACurrentWindowDoNothing) {
    window_clear(0);
    window_deactivate(-1);
    window_close(-1);
    window_write(0, 0, "x");
    EXPECT_EQ(menu_item("x"), -1);
    EXPECT_FALSE(toolkit_started());
    EXPECT_EQ(screen.char_at(0, 0), ' ');
}

}  // namespace
}  // namespace toolkit_test
