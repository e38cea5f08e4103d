// Transactions by Reference (every entry in reference order, with its own page ends) and Names
// (the names table in name order, then the account names, then the nominal names).
#include "accounts/report_program.h"
#include "accounts/reports.h"
#include "accounts/start.h"
#include "toolkit/keys.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

using reports::Flow;

void counted_line(int col, const char* text) {
    toolkit::window_write(reports::next_row(), col, text);
    ++reports::report_state().line_count;
}

const char kReferenceColumns[] =
    "Ref    A/C  DATE    Details         Net Recd Net Paid Analysis  Rec";
const char kReferenceDashes[] =
    "------ --  -------- --------------- -------- -------- --------- --";
// The headings of the later printer pages are one blank and one dash shorter.
const char kReferenceColumnsLater[] =
    "Ref    A/C  DATE    Details         Net Recd Net Paid Analysis Rec";
const char kReferenceDashesLater[] =
    "------ --  -------- --------------- -------- -------- -------- --";

void reference_line() {
    const AccountsRefs& r = refs();
    int row = reports::next_row();
    reports::write_field(row, 0, r.ref);
    ++reports::report_state().line_count;
    reports::write_field(row, reports::this_col() + 1, r.acc_no);
    reports::write_date(row, reports::this_col() + 1, r.date, "DD/MM/YY", 8);
    for (FieldHandle field : {r.details, r.netrecd, r.netpaid, r.nl_no}) {
        reports::write_field(row, reports::this_col() + 1, field);
    }
    reports::write_field(row, reports::this_col() + 8, r.rec);
}

// The page end of this report: on the screen a pause without a quit key, on the printer the
// paper-change box (with pause 1) and a form feed; then the column headings again.
Flow reference_page_end() {
    reports::ReportState& s = reports::report_state();
    const reports::ReportSettings& settings = reports::report_settings();
    if (s.line_count <= settings.page) return Flow::kGoOn;
    if (reports::to_screen_with_prompts()) {
        (void)reports::prompt_key("Press a key to continue", false);
        toolkit::window_write(reports::next_row(), 0, kReferenceColumns);
        toolkit::window_write(reports::next_row(), 0, kReferenceDashes);
        s.line_count = 3;
    } else if (reports::to_printer()) {
        if (settings.pause == 1 && reports::printer_pause() == Flow::kStopped) {
            return Flow::kStopped;
        }
        reports::eject_page();
        toolkit::window_write(reports::next_row(), 0, kReferenceColumnsLater);
        toolkit::window_write(reports::next_row(), 0, kReferenceDashesLater);
        s.line_count = 3;
    }
    return Flow::kGoOn;
}

Flow by_reference_body() {
    const AccountsRefs& r = refs();
    reports::report_state().line_count = 1;
    counted_line(0, " Transactions Summary Under Reference code.");
    counted_line(0, "===============================================");
    counted_line(0, kReferenceColumns);
    counted_line(0, kReferenceDashes);
    if (!select_ordered(r.entries, r.hacc2)) return Flow::kGoOn;
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        reference_line();
        if (reference_page_end() == Flow::kStopped) return Flow::kStopped;
    }
    return Flow::kGoOn;
}

void name_line() {
    const AccountsRefs& r = refs();
    int row = reports::next_row();
    reports::write_field(row, 1, r.allnames);
    ++reports::report_state().line_count;
    reports::write_field(row, reports::this_col() + 2, r.account);
    reports::write_field(row, reports::this_col() + 1, r.nominal_no);
}

// One section: every names record in the order of the index, listed when `listed` says so;
// the page check runs for every record walked.
Flow names_section(int index, FieldHandle number) {
    const AccountsRefs& r = refs();
    if (!select_ordered(r.names, index)) return Flow::kGoOn;
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        if (number < 0 || field_int(number) > 0) name_line();
        if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
    }
    return Flow::kGoOn;
}

Flow names_body() {
    const AccountsRefs& r = refs();
    if (r.names < 0) return Flow::kGoOn;  // no names table: the frame only
    counted_line(1, " Names Under Name Order.");
    counted_line(1, "=========================");
    counted_line(1, " Names             A/C     Analysis");
    counted_line(1, "====================================");
    if (names_section(r.hom35, -1) == Flow::kStopped) return Flow::kStopped;
    toolkit::window_write(reports::this_row() + 2, 1, " Names              A/C  Analysis");
    ++reports::report_state().line_count;
    counted_line(1, "---------------------------------");
    if (names_section(r.hom36, r.account) == Flow::kStopped) return Flow::kStopped;
    return names_section(r.hom37, r.nominal_no);
}

}  // namespace

void report_by_reference() {
    run_accounts_report({0, 0, 23, 120}, false, &by_reference_body);
}

void report_names_list() {
    reports::report_state().line_count = 1;
    run_accounts_report({0, 0, 23, 120}, false, &names_body);
}

}  // namespace accounts
