// Nominal Ledger Analysis (every entry of the nominal accounts of the report range, under a
// header per nominal account, with a running balance) and Nominal Ledger Summary (one line per
// nominal account). Seen from a nominal account a payment is a debit and a receipt a credit.
#include "accounts/report_program.h"
#include "accounts/reports.h"
#include "accounts/start.h"
#include "reports/grouped_listing.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

using reports::after;
using reports::at;
using reports::CellKind;
using reports::Flow;
using reports::Side;

const reports::HeadingRow kNominalHeading[] = {
    {"===================================", false},
    {"Nominal No ", true},
    {"-----------------------------------", false},
    {"CASHREF DATE    A/C  NLNO DETAILS        Rec  ---dr---  ---cr---   BALANCE ", false},
    {"------ -------- ----  --- --------------- --  --------- ---------  ---------", false},
};

Flow analysis_body() {
    const AccountsRefs& r = refs();
    const reports::LineCell line[] = {
        reports::field_cell(at(1), r.entries.reference),
        reports::date_cell(after(1), r.entries.date, "DD MMM YY", 9),
        reports::field_cell(after(1), r.entries.book),
        reports::field_cell(after(2), r.entries.nominal),
        reports::field_cell(after(1), r.entries.details),
        reports::field_cell(after(1), r.entries.reconciled),
        reports::money_cell(CellKind::kPaid, at(46)),
        reports::money_cell(CellKind::kReceived, at(56)),
        reports::money_cell(CellKind::kBalance, at(67)),
    };
    const reports::GroupedListing listing = {
        " Nominal Ledger Analysis",
        "From Account ",
        "To Account ",
        21,
        3,
        1,
        r.entries.table,
        r.entries.by_nominal,
        r.entries.nominal,
        kNominalHeading,
        &nominal_name,
        nullptr,
        line,
        r.entries,
        Side::kPaidLessReceived,
        {46,
         " --------- ---------  ---------",
         {46, 56, 67},
         false,
         46,
         " ========= =========  ========="},
    };
    return reports::grouped_listing(listing);
}

const reports::TotalsBlock kSummaryTotals = {
    30, " --------- --------- ---------", {30, 40, 50}, true, 30, " ========= ========= ========="};

Flow summary_body() {
    const AccountsRefs& r = refs();
    // Without the entries table or its index there is nothing to report: the frame only.
    if (r.entries.table < 0 || r.entries.by_nominal < 0) return Flow::kGoOn;
    const reports::GroupLines lines =
        nominal_lines(reports::LineEnd::kThreeAmounts, {30, 40, 50}, nullptr);
    toolkit::window_write(reports::this_row(), reports::this_col(), "  Nominal Ledger Summary");
    reports::counted_line(1, "NO   DETAILS                  ---dr---  ---cr---   BALANCE ");
    reports::counted_line(1, "---- --------------------     --------- --------- ---------");
    reports::counted_line(1, "");
    reports::GroupLinesResult walked = reports::group_lines(lines);
    if (!walked.walked) return Flow::kGoOn;
    if (walked.flow == Flow::kStopped) return Flow::kStopped;
    reports::write_totals(kSummaryTotals, Side::kPaidLessReceived);
    return Flow::kGoOn;
}

}  // namespace

void report_nominal_analysis() {
    reports::reset_report_state();
    run_accounts_report({1, 0, 24, 120}, true, &analysis_body);
}

void report_nominal_summary() {
    reports::reset_report_state();
    run_accounts_report({1, 0, 24, 79}, true, &summary_body);
}

}  // namespace accounts
