// What the cashbook's reports give the shared report frame: their texts, the options review run
// before each report, and the settings read from the options record HOME1; and the pieces more
// than one cashbook report uses: the entries' amounts and the three name look-ups.
#pragma once

#include "reports/report_lines.h"

namespace cashbook {

// Runs a cashbook report in the frame: the review, the screen cleared, the window, the
// settings, the heading, the body and the end.
void run_cashbook_report(reports::ReportWindow window, reports::Flow (*body)());

// Where the reports menu keeps the ref of its background window while a report runs (null or
// -1: none); the options review frees that window first.
void set_reports_menu_background(int* background);
// The browse and edit screen on the options record, starting on the edit view; returns when
// the user leaves it. Nothing to review when HOME1 did not open.
void options_review();
// The settings of the options record found under the key 1 of HOM1 (or where that seek stopped).
reports::ReportSettings read_cashbook_settings();

// The entries' NETRECD and NETPAID.
reports::EntryMoney entry_money();

// The name look-ups, each on the current entry of HOMECB, which is selected again afterwards.
// The cashbook number (CB_NO) and its name, directly after the current output position, or
// " Not found ????     ".
void cashbook_name();
// The nominal number (NL_NO) and its name, directly after the current position, or
// " Not found ????".
void nominal_name();
// The same on the next row at column 1, or " Not found ???? ???" there.
void nominal_name_line();

}  // namespace cashbook
