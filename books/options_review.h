// The options record of a program: the options screen of its main menu, and the options review
// that every report runs first so that the user can change the settings of that very report.
// Both are the browse and edit screen on the one-record options table, starting on the edit
// view, with the record hook that does nothing. The program gives its description (whose options
// table and its index by OPTION are used) and its layouts:
//
//   const books::OptionsScreen kOptions{&books::accounts_schema(), &options_browse_layout,
//                                       &options_edit_layout, &options_review_layout};
//   books::run_options_review(kOptions, reports_menu_windows());
#pragma once

#include "books/menu_shell.h"
#include "books/table_set.h"

namespace books {

struct OptionsScreen {
    const ProgramSchema* set;  // its options table and index (open since start-up)
    int (*browse_layout)();
    int (*edit_layout)();    // the options screen's edit view
    int (*review_layout)();  // the review's edit view (the edit layout again where they agree)
};

// The start of both programs' browse layouts of the options table: its window over rows 1 to 14
// with the title " There should be only one option entry " (attribute 135: light grey on black,
// blinking), the date-and-time and free-memory lines.
void options_browse_frame();

// The main menu's options screen (run as a screen action: the menu's windows are gone): selects
// the table, installs the empty hook, names the index, runs browse_edit with the browse and edit
// layouts.
void run_options_screen(const OptionsScreen& options);
// Run by a report after it took the reports menu's window off the screen: frees the reports
// menu's background window, selects the table and names its index, installs the empty hook and
// runs browse_edit with the browse and review layouts; returns when the user leaves it.
void run_options_review(const OptionsScreen& options, MenuWindows& reports_menu);

}  // namespace books
