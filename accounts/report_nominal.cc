// Nominal Ledger Analysis (every entry of the nominal accounts of the report range, under a
// header per nominal account, with a running balance) and Nominal Ledger Summary (one line per
// nominal account). Seen from a nominal account a payment is a debit and a receipt a credit.
#include "accounts/report_program.h"
#include "accounts/reports.h"
#include "accounts/start.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

using reports::Cents;
using reports::Flow;

void counted_line(int col, const char* text) {
    toolkit::window_write(reports::next_row(), col, text);
    ++reports::report_state().line_count;
}

void nominal_header_block() {
    counted_line(1, "===================================");
    counted_line(1, "Nominal No ");
    nominal_name();
    counted_line(1, "-----------------------------------");
    counted_line(1, "CASHREF DATE    A/C  NLNO DETAILS        Rec  ---dr---  ---cr---   BALANCE ");
    counted_line(1, "------ -------- ----  --- --------------- --  --------- ---------  ---------");
    reports::ReportState& s = reports::report_state();
    s.acc_recd = s.acc_paid = 0;
}

void analysis_entry_line() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    int row = reports::next_row();
    reports::write_field(row, 1, r.ref);
    ++s.line_count;
    reports::write_date(row, reports::this_col() + 1, r.date, "DD MMM YY", 9);
    reports::write_field(row, reports::this_col() + 1, r.acc_no);
    reports::write_field(row, reports::this_col() + 2, r.nl_no);
    reports::write_field(row, reports::this_col() + 1, r.details);
    reports::write_field(row, reports::this_col() + 1, r.rec);
    Cents recd = entry_recd();
    Cents paid = entry_paid();
    reports::totals_add(recd, paid);
    reports::write_money(row, 46, paid);
    reports::write_money(row, 56, recd);
    reports::write_money(row, 67, s.acc_paid - s.acc_recd);
}

Flow analysis_walk() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    const reports::ReportSettings& settings = reports::report_settings();
    int position = table_top();
    if (settings.from_acc - 1 > 0) position = table_seek_number(settings.from_acc - 1);
    for (; walk_on(position); position = table_skip(1)) {
        s.cur_acc = field_int(r.nl_no);
        if (s.cur_acc < settings.from_acc) continue;
        if (s.cur_acc > settings.to_acc) break;
        if (s.cur_acc != s.prev_acc) nominal_header_block();
        analysis_entry_line();
        if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
        s.prev_acc = s.cur_acc;
    }
    return Flow::kGoOn;
}

Flow analysis_body() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    const reports::ReportSettings& settings = reports::report_settings();
    toolkit::window_write(reports::this_row(), reports::this_col(), " Nominal Ledger Analysis");
    int row = reports::next_row();
    counted_line(1, "From Account ");
    toolkit::window_write_int(row, reports::this_col(), static_cast<int16_t>(settings.from_acc), 3);
    toolkit::window_write(row, 21, "To Account ");
    toolkit::window_write_int(row, reports::this_col(), static_cast<int16_t>(settings.to_acc), 3);
    if (select_ordered(r.entries, r.hacc4) && analysis_walk() == Flow::kStopped) {
        return Flow::kStopped;
    }
    counted_line(46, " --------- ---------  ---------");
    row = reports::next_row();
    counted_line(1, "Totals");
    reports::write_money(row, 46, s.tot_paid);
    reports::write_money(row, 56, s.tot_recd);
    reports::write_money(row, 67, s.tot_paid - s.tot_recd);
    toolkit::window_write(reports::next_row(), 46, " ========= =========  =========");
    return Flow::kGoOn;
}

void begin_summary_line() {
    toolkit::window_write(reports::next_row(), 1, "");
    nominal_name();
}

void complete_summary_line() {
    reports::ReportState& s = reports::report_state();
    int row = reports::this_row();
    reports::write_money(row, 30, s.acc_paid);
    reports::write_money(row, 40, s.acc_recd);
    reports::write_money(row, 50, s.acc_paid - s.acc_recd);
}

Flow summary_walk() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        s.cur_acc = field_int(r.nl_no);
        reports::first_count_raise();
        if (s.first_count == 1) {
            begin_summary_line();
        } else if (s.cur_acc != s.prev_acc) {
            complete_summary_line();
            ++s.line_count;
            s.acc_recd = s.acc_paid = 0;
            if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
            begin_summary_line();
        }
        totals_add_entry();
        s.prev_acc = s.cur_acc;
    }
    return Flow::kGoOn;
}

Flow summary_body() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    toolkit::window_write(reports::this_row(), reports::this_col(), "  Nominal Ledger Summary");
    counted_line(1, "NO   DETAILS                  ---dr---  ---cr---   BALANCE ");
    counted_line(1, "---- --------------------     --------- --------- ---------");
    counted_line(1, "");
    // Without the entries table or its index there is nothing to report: the frame only.
    if (!select_ordered(r.entries, r.hacc4)) return Flow::kGoOn;
    if (summary_walk() == Flow::kStopped) return Flow::kStopped;
    // The last nominal's line; with no entries at all, zeros on the empty heading row.
    complete_summary_line();
    counted_line(30, " --------- --------- ---------");
    int row = reports::next_row();
    counted_line(1, "Totals");
    reports::write_money(row, 30, s.tot_paid);
    reports::write_money(row, reports::this_col(), s.tot_recd);
    reports::write_money(row, reports::this_col(), s.tot_paid - s.tot_recd);
    ++s.line_count;
    toolkit::window_write(reports::next_row(), 30, " ========= ========= =========");
    return Flow::kGoOn;
}

void reset_for_report() {
    reports::ReportState& s = reports::report_state();
    s.acc_recd = s.acc_paid = s.tot_recd = s.tot_paid = 0;
    s.line_count = 1;
    s.prev_acc = 0;
    s.first_count = 0;
}

}  // namespace

void report_nominal_analysis() {
    reset_for_report();
    run_accounts_report({1, 0, 24, 120}, true, &analysis_body);
}

void report_nominal_summary() {
    reset_for_report();
    run_accounts_report({1, 0, 24, 79}, true, &summary_body);
}

}  // namespace accounts
