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

const reports::GroupHeading kNominalHeading = {
    .label = "Nominal No ",
    .columns = "CASHREF DATE    A/C  NLNO DETAILS        Rec  ---dr---  ---cr---   BALANCE ",
    .dashes = "------ -------- ----  --- --------------- --  --------- ---------  ---------",
};

Flow analysis_body(reports::Report& report) {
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
        .title = " Nominal Ledger Analysis",
        .range = {.from_label = "From Account ",
                  .to_label = "To Account ",
                  .to_col = 21,
                  .limit_width = 3,
                  .to_counted = false},
        .entries = r.entries,
        .group = reports::GroupBy::kNominal,
        .heading = kNominalHeading,
        .group_name = &nominal_name,
        .line = line,
        .totals =
            {.rule = {.col = 46, .text = " --------- ---------  ---------", .counted = true},
             .cols = {46, 56, 67},
             .closing = {.col = 46, .text = " ========= =========  =========", .counted = false}},
    };
    return reports::grouped_listing(report, listing);
}

const reports::TotalsBlock kSummaryTotals = {
    .rule = {.col = 30, .text = " --------- --------- ---------", .counted = true},
    .cols = {30, 40, 50},
    .amounts_counted = true,
    .closing = {.col = 30, .text = " ========= ========= =========", .counted = false},
};

// The column headings under the title, then an empty row above the first line.
const char* const kSummaryHeading[] = {
    "NO   DETAILS                  ---dr---  ---cr---   BALANCE ",
    "---- --------------------     --------- --------- ---------",
    "",
};

Flow summary_body(reports::Report& report) {
    const AccountsRefs& r = refs();
    // Without the entries table or its index there is nothing to report: the frame only.
    if (r.entries.table < 0 || r.entries.by_nominal < 0) return Flow::kGoOn;
    const reports::GroupLines lines = nominal_lines(reports::LineEnd::kThreeAmounts, {30, 40, 50},
                                                    nullptr, reports::LastLine::kUncounted);
    toolkit::window_write(reports::this_row(), reports::this_col(), "  Nominal Ledger Summary");
    report.counted_lines(1, kSummaryHeading);
    reports::GroupLinesResult walked = reports::group_lines(report, lines);
    if (!walked.walked) return Flow::kGoOn;
    if (walked.flow == Flow::kStopped) return Flow::kStopped;
    return reports::write_totals(report, kSummaryTotals,
                                 reports::report_figures(Side::kPaidLessReceived, report.totals));
}

}  // namespace

void report_nominal_analysis() {
    run_accounts_report(reports::kWideToRow24, reports::Heading::kDateAndName, &analysis_body);
}

void report_nominal_summary() {
    run_accounts_report(reports::kNarrowToRow24, reports::Heading::kDateAndName, &summary_body);
}

}  // namespace accounts
