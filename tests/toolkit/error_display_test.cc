// The error display: the report layout, returning, the fatal errors and the table-layer hook.
#include "toolkit/error_display.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/program_name.h"
#include "toolkit/dos_handle.h"
#include "toolkit/menu.h"
#include "toolkit/program_end.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

// The in-memory console takes the place of keyboard and display. A report blocks until it has a
// key, so tests queue the key first and look at the screen from a callback that runs during the
// read; by the time error_report returns, the report may have been taken off again.
class ErrorDisplayTest : public ToolkitTest {
  protected:
    // toolkit_attach_to_tables puts hooks into the tables layer, which outlives the fixture. They
    // are cleared before the base class tears down, so that no later test in the process calls
    // into toolkit state that is gone.
    void TearDown() override {
        tables::set_error_reporter(nullptr);
        tables::set_start_hook(nullptr);
        tables::set_wait_notice(nullptr);
        ToolkitTest::TearDown();
    }

    // Reports and returns the screen as it was while the report waited for its key.
    std::string report_picture(int number, const char* line1, const char* line2) {
        std::string picture;
        // The picture covers rows 0 to 8 with trailing blanks cut. Nine rows are joined by eight
        // line ends, which is why the shorter reports below end in several empty lines.
        screen.set_on_read([&] {
            picture = screen.picture(0, 0, 9, 80);
            cursor_row = screen.cursor_row();
            cursor_col = screen.cursor_col();
        });
        screen.push_key('k');
        // The lines end at the first null pointer, so a null line1 gives a report with no extra
        // lines. The queued key must also come back as the result.
        EXPECT_EQ(error_report(number, line1, line2, nullptr), 'k');
        // The callback holds a reference to the local picture, so it must be removed before this
        // method returns.
        screen.set_on_read(nullptr);
        return picture;
    }

    // Starts at -1, which is no screen position, so a callback that never ran cannot pass for a
    // cursor at row 0, column 0.
    int cursor_row = -1;
    int cursor_col = -1;
};

TEST_F(ErrorDisplayTest, NumberTextAndExtraLinesWithThePromptTwoRowsBelow) {
    window_define(0, 0, 0, 0);
    EXPECT_EQ(report_picture(tables::kErrorOpeningFile, "HOME30.DBF", "second line"),
              "\n"
              "          Error Number:    120\n"
              "\n"
              "          Opening File\n"
              "          HOME30.DBF\n"
              "          second line\n"
              "\n"
              "          Press a key ...\n");
    // The last extra line is on row 5 and the prompt two rows below it, on row 7. The text starts
    // at column 10 and is 15 characters long, which leaves the cursor at column 25.
    EXPECT_EQ(cursor_row, 7);
    EXPECT_EQ(cursor_col, 25);
    EXPECT_EQ(screen.attr_at(1, 10), 0x1E);
}

// It must stay out of the error table, or a text line would appear. Four digits also show the
// alignment: three blanks stand before 4321 and four before 120, so the number ends in the same
// column.
constexpr int kNumberNotInTheTable = 4321;

TEST_F(ErrorDisplayTest, ANumberNotInTheTableShowsOnlyTheNumberAndTheLines) {
    window_define(0, 0, 0, 0);
    // The missing text leaves no gap: the extra line moves up to row 3, where the text would be,
    // and the prompt to row 5.
    EXPECT_EQ(report_picture(kNumberNotInTheTable, "extra", nullptr),
              "\n"
              "          Error Number:   4321\n"
              "\n"
              "          extra\n"
              "\n"
              "          Press a key ...\n\n\n");
}

TEST_F(ErrorDisplayTest, WithoutLinesThePromptFollowsTheText) {
    window_define(0, 0, 0, 0);
    EXPECT_EQ(report_picture(tables::kErrorKeyNotUnique, nullptr, nullptr),
              "\n"
              "          Error Number:    340\n"
              "\n"
              "          Key is not Unique\n"
              "\n"
              "          Press a key ...\n\n\n");
}

TEST_F(ErrorDisplayTest, AfterTheKeyKeptWindowsAreRedrawnButAMenuWindowIsNot) {
    int screen_window = window_define(1, 1, 22, 78);
    // Only this window is told to keep its image. The menu window is not, and that is the
    // difference the pictures after the report depend on.
    window_keep_image();
    window_activate(screen_window);
    window_write(0, 0, "kept screen");
    int menu = window_define(-1, -1, -1, -1);
    menu_item("menu item");
    // The menu window is defined without real corners, so this has to come before it is activated.
    // The box then starts at row 10, column 10 and is 13 columns wide: nine for the text, a blank
    // on each side and two for the border.
    n4calc(menu, 10, 10);
    window_activate(menu);
    window_write(0, 1, "menu item");  // as menu_activate draws it
    window_select(screen_window);
    EXPECT_EQ(screen.picture(10, 10, 3, 13), "┌───────────┐\n│ menu item │\n└───────────┘");

    screen.push_key(' ');
    error_report(tables::kErrorWritingFile, "HOMEACC2.DBF", nullptr);

    EXPECT_EQ(row(1), " kept screen");
    // The cells where the menu stood are blank, yet its record checked below still says shown and
    // it is still the top of the stacking list. Record and screen differ here, so the shown flag
    // alone does not prove that a window can be seen.
    EXPECT_EQ(screen.picture(10, 10, 3, 13), "\n\n");
    // The current window and the stacking list are as they were.
    EXPECT_EQ(window_select(-1), screen_window);
    EXPECT_EQ(toolkit_state().top_end, menu);
    EXPECT_TRUE(window_record(menu)->shown);
    EXPECT_FALSE(window_record(0)->shown);
    EXPECT_FALSE(screen.cursor_visible());
}

// Frames each write as [handle length]data| and sends it to the real standard error, where the
// death test can match it. The frame makes the handle, the byte count and the number of separate
// writes visible.
int stderr_writer(int handle, const char* data, size_t n) {
    std::string framed = "[";
    framed += std::to_string(handle) + " " + std::to_string(n) + "]";
    framed.append(data, n);
    framed += "|";
    return static_cast<int>(::write(2, framed.data(), framed.size()));
}

// The anchored pattern allows exactly one write, of 46 bytes including the line end. A wait for a
// key would add "key read" to the output and fail the match, so this also proves that the program
// ends without waiting.
TEST_F(ErrorDisplayTest, BeforeAnyWindowExistsItWrites980ToHandleZeroAndExitsWithOne) {
    EXPECT_EXIT(
        {
            set_dos_writer(&stderr_writer);
            screen.set_on_read([] { ::write(2, "key read", 8); });
            error_report(tables::kErrorOpeningFile, "HOME30.DBF", nullptr);
        },
        ::testing::ExitedWithCode(1),
        "^\\[0 46\\]homebooks: Error Number: 980, No Error Window\n\\|$");
}

TEST_F(ErrorDisplayTest, AFatalErrorEndsWithExitCodeOneAfterTheKeyLeavingTheReport) {
    window_define(0, 0, 0, 0);
    // If error_report came back, the exit with 0 after it would give the wrong code. That is how
    // the test tells a fatal error from one that returns to its caller.
    EXPECT_EXIT(
        {
            screen.push_key('x');
            error_report(tables::kErrorMemoryAllocation, "h4create()", nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            screen.set_underflow([&] {
                // No key is queued this time, so the console asks this callback for one while the
                // report is still up. It looks at rows 1 to 3 from column 10, then supplies the
                // key that lets the program end.
                std::string shown = screen.picture(1, 10, 3, 40);
                if (shown == "Error Number:    950\n\nOverwritten Memory") {
                    ::write(2, "shown", 5);
                }
                return 'x';
            });
            error_report(tables::kErrorOverwrittenMemory, nullptr);
        },
        ::testing::ExitedWithCode(1), "^shown$");
}

TEST_F(ErrorDisplayTest, BothEndingsPutTheCursorOnRow23OfTheBaseWindowAndRestoreTheConsole) {
    struct Ending {
        const char* name;
        void (*end)(int);
        int exit_code;
    };
    // The codes 3 and 0 differ so that each function is seen to pass on the code it was given.
    for (const Ending& ending :
         {Ending{"fatal_exit", &fatal_exit, 3}, Ending{"program_end", &program_end, 0}}) {
        SCOPED_TRACE(ending.name);
        int w = window_define(5, 5, 10, 10);
        window_activate(w);
        // Neither function returns, so the state is checked in an exit handler, which takes no
        // captures and needs the static pointer to reach the console. The console must already be
        // restored, exactly once, when the handler runs. Each ending has its own child process, so
        // the counts do not add up.
        EXPECT_EXIT(
            {
                screen.set_on_read(nullptr);
                static MemoryConsole* watched = &screen;
                std::atexit([] {
                    if (watched->cursor_row() == 23 && watched->cursor_col() == 0 &&
                        watched->restores() == 1 && window_select(-1) == 0) {
                        ::write(2, "restored", 8);
                    }
                });
                ending.end(ending.exit_code);
            },
            ::testing::ExitedWithCode(ending.exit_code), "^restored$");
    }
}

TEST_F(ErrorDisplayTest, AttachedToTheTablesTheStartHookMakesTheBaseWindowAndErrorsShow) {
    toolkit_attach_to_tables();
    // The attach has to come first, since it installs the hook that this runs. The test defines no
    // window itself, so the base window found next can only come from the hook.
    tables::run_start_hook();
    EXPECT_TRUE(base_window_exists());
    EXPECT_EQ(toolkit_state().windows.capacity(), 5);
    std::string shown;
    screen.set_on_read([&] { shown = screen.picture(3, 10, 2, 40); });
    screen.push_key('z');
    EXPECT_EQ(tables::report_error(tables::kErrorOpeningFile, {"HOME30.DBF"}), 'z');
    EXPECT_EQ(shown, "Opening File\nHOME30.DBF");
}

// The waiting line, with no cursor on the screen meanwhile; the cursor comes back where it was.
TEST_F(ErrorDisplayTest, AttachedToTheTablesAWaitForALockedTableIsShownUntilItEnds) {
    toolkit_attach_to_tables();
    tables::run_start_hook();
    window_clear(-1);
    // Without a visible cursor at the start, the checks that it is hidden and then comes back
    // would prove nothing.
    ASSERT_TRUE(screen.cursor_visible());
    const int row = screen.cursor_row();
    const int col = screen.cursor_col();
    tables::notify_wait("HOMEACC2.DBF", true);
    // The line is centred: with this file name it has 70 characters, and (80 - 70) / 2 gives the
    // five blanks. A longer or shorter name moves the starting column.
    EXPECT_EQ(screen.picture(12, 0, 1, 80),
              std::string(5, ' ') +
                  "Waiting for HOMEACC2.DBF: another program is using it ... Esc gives up");
    EXPECT_EQ(screen.attr_at(12, 5), 0x0E);
    EXPECT_FALSE(screen.cursor_visible());
    tables::notify_wait("HOMEACC2.DBF", false);
    EXPECT_EQ(screen.picture(12, 0, 1, 80), "");
    // Clearing must put back the attribute as well as the characters, or a coloured strip would
    // stay on the row.
    EXPECT_EQ(screen.attr_at(12, 5), 7);
    EXPECT_TRUE(screen.cursor_visible());
    EXPECT_EQ(screen.cursor_row(), row);
    EXPECT_EQ(screen.cursor_col(), col);
}

// While it waits, the keys are read: any key but Esc and Ctrl-C is dropped, and once the lock is
// had whatever is still typed ahead goes too, so nothing typed blind runs.
TEST_F(ErrorDisplayTest, KeysTypedWhileWaitingForALockAreDropped) {
    toolkit_attach_to_tables();
    tables::run_start_hook();
    tables::notify_wait("HOME30.DBF", true);
    screen.push_text("3");
    screen.push_key(kKeyEnter);
    tables::pause_while_waiting("HOME30.DBF");
    EXPECT_EQ(screen.keys_left(), 0u);
    // These keys arrive after the last pause has read the queue, so only the end of the wait can
    // drop them.
    screen.push_text("3y");
    tables::notify_wait("HOME30.DBF", false);
    EXPECT_EQ(screen.keys_left(), 0u);
}

// Esc or Ctrl-C while waiting gives up: exit code 2 (the books are in use), the waiting line
// cleared, and one line naming the file under the program's name.
TEST_F(ErrorDisplayTest, EscOrCtrlCWhileWaitingForALockEndsTheProgramWithExitTwo) {
    for (int key : {kKeyEsc, ctrl_key('C')}) {
        // The "x" ahead of the real key has to be dropped without ending the wait. Exit code 3
        // would mean that the pause returned.
        EXPECT_EXIT(
            {
                toolkit_attach_to_tables();
                tables::run_start_hook();
                tables::notify_wait("HOME30.DBF", true);
                screen.push_text("x");
                screen.push_key(key);
                // The terminal is given back with the waiting line gone.
                screen.set_on_restore([this] {
                    // Anything printed here comes before or after the expected line and breaks the
                    // anchored pattern, so a waiting line still on row 12 at the restore fails the
                    // test.
                    if (!screen.picture(12, 0, 1, 80).empty()) std::fputs("line left\n", stderr);
                });
                tables::set_program_name("cashbook");
                tables::pause_while_waiting("HOME30.DBF");
                std::exit(3);  // not reached
            },
            ::testing::ExitedWithCode(2),
            "^cashbook: gave up waiting for HOME30.DBF \\(in use elsewhere\\); nothing changed\n$");
    }
}

}  // namespace
}  // namespace toolkit_test
