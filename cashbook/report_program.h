// What the cashbook's reports give the shared report frame: their texts, the options review run
// before each report (options_review, cashbook/options.h), and the settings
// read from the options record HOME1; and the pieces more than one cashbook report uses: the
// page prompt and the name look-ups.
#pragma once

#include "reports/report_frame.h"
#include "reports/report_lines.h"

namespace cashbook {

// The prompt at a full page on the screen, the listing by reference's own page end included.
inline constexpr char kPagePrompt[] = "Press Return( Q to Quit) ";

// Runs a cashbook report in the frame: the review, the screen cleared, the window, the
// settings, the heading, the body and the end.
void run_cashbook_report(reports::ReportWindow window, reports::ReportBody body);

// The name look-ups, each on the current entry of HOMECB, which is selected again afterwards.
// The cashbook number (CB_NO) and its name, directly after the current output position, or
// " Not found ????     ".
void cashbook_name();
// The same at the start of the next row.
void cashbook_name_line();
// The nominal number (NL_NO) and its name, directly after the current position, or
// " Not found ????".
void nominal_name();
// The same on the next row at column 1, or " Not found ???? ???" there.
void nominal_name_line();

}  // namespace cashbook
