// Cash Book Summary (one line per cashbook: received, paid, balance), Nominal Ledger Analysis
// (the entries of the nominal accounts of the report range, account by account, with a running
// balance) and Nominal Ledger Summary (one line per nominal account). Seen from a nominal
// account a payment is a debit and a receipt a credit; its balance is debits less credits.
#include "cashbook/refs.h"
#include "cashbook/report_program.h"
#include "cashbook/reports.h"
#include "reports/group_lines.h"
#include "reports/grouped_listing.h"
#include "toolkit/window_output.h"

namespace cashbook {

namespace {

using reports::after;
using reports::at;
using reports::CellKind;
using reports::Flow;
using reports::Report;

// Produces two summaries with one line per group, and one detailed analysis by nominal account. A
// summary body checks that the table and the index for its grouping are open, writes its title and
// passes summary_rest the headings, the grouping and the function that starts each line;
// group_lines then writes the lines and write_totals closes the report. The analysis instead
// describes a grouped listing. A function that starts a line must move to a new row before the
// name look-up, because nominal_name writes at the current position.
void begin_nominal_line() {
    toolkit::window_write(reports::next_row(), 1, "");
    nominal_name();
}

// The texts begin with a blank at column 22, so the dashes cover columns 23 to 31, 33 to 41 and 43
// to 51, in step with amounts placed at 22, 32 and 42.
const reports::TotalsBlock kSummaryTotals = {
    .rule = {.col = 22, .text = " --------- --------- ---------", .counted = true},
    .cols = {22, 32, 42},
    .amounts_counted = true,
    .closing = {.col = 22, .text = " ========= ========= =========", .counted = false},
};

// The column headings, one line per group over every entry, the totals.
Flow summary_rest(Report& report, const char* columns, const char* dashes, reports::GroupBy group,
                  void (*begin_line)()) {
    // The columns repeat those of kSummaryTotals and must change with them.
    const reports::GroupLines lines = {
        .entries = refs().entries,
        .group = group,
        .begin_line = begin_line,
        .end = reports::LineEnd::kThreeAmounts,
        .cols = {22, 32, 42},
    };
    report.counted_line(1, columns);
    report.counted_line(1, dashes);
    // The empty text still takes and counts a row. It leaves a gap under the dashes, since the
    // first group's begin_line moves down again by itself.
    report.counted_line(1, "");
    reports::GroupLinesResult walked = reports::group_lines(report, lines);
    // Return before the totals when the user stops, or they would be written for a walk that did
    // not finish.
    if (walked.flow == Flow::kStopped) return Flow::kStopped;
    // The grouping decides which amount comes first. With 100 received and 30 paid, a cashbook
    // summary shows 100, 30 and a balance of 70, while a nominal one shows 30 as debit, 100 as
    // credit and a balance of -70.
    return reports::write_totals(report, kSummaryTotals,
                                 reports::report_figures(reports::side_of(group), report.totals));
}

// Zero is a valid handle; only a negative one counts as not open. Both are needed, as the lines
// are formed in the order of that index.
bool entries_open(int index) {
    return refs().entries.table >= 0 && index >= 0;
}

Flow cashbook_summary_body(Report& report) {
    const CashbookRefs& r = refs();
    // Going on, not stopping, lets the frame finish the report as usual with an empty body.
    if (!entries_open(r.entries.by_book)) return Flow::kGoOn;
    // On the next row, but at the column the user's name ended at.
    const int col = reports::this_col();
    // The column is read beforehand because C++ does not fix the order in which arguments are
    // evaluated, and counted_row could otherwise run first.
    toolkit::window_write(report.counted_row(), col, " Cashbook Summary");
    return summary_rest(report, "CBNO DETAILS          --RECD--  --PAID--   BALANCE ",
                        "---- ---------------  --------- --------- ---------",
                        reports::GroupBy::kBook, &cashbook_name_line);
}

Flow nominal_summary_body(Report& report) {
    const CashbookRefs& r = refs();
    if (!entries_open(r.entries.by_nominal)) return Flow::kGoOn;
    // This title continues the row where the output stands, so unlike the cashbook summary's it
    // adds no row to the count.
    toolkit::window_write(reports::this_row(), reports::this_col(),
                          " Cashbook Nominal Ledger Summary");
    return summary_rest(report, "NLNO DETAILS          ---dr---  ---cr---   BALANCE ",
                        "---- ---------------  --------- --------- ---------",
                        reports::GroupBy::kNominal, &begin_nominal_line);
}

const reports::GroupHeading kNominalHeading = {
    .label = "Nominal No ",
    .columns = "CASHREF DATE    CBNO NLNO DETAILS         ---dr---  ---cr---   BALANCE  REC",
    .dashes = "------ -------- ---- ---  --------------- --------- --------- --------- ---",
};

Flow nominal_analysis_body(Report& report) {
    const CashbookRefs& r = refs();
    // Paid comes first here, at 42 under the debit heading, and received second, at 52 under the
    // credit heading: the reverse of the listing by cashbook. A payment of 30 therefore raises the
    // account's running balance by 30.
    const reports::LineCell line[] = {
        reports::field_cell(at(1), r.entries.reference),
        reports::date_cell(after(1), r.entries.date, "DD MMM YY", 9),
        reports::field_cell(after(2), r.entries.book),
        reports::field_cell(after(4), r.entries.nominal),
        reports::field_cell(after(1), r.entries.details),
        reports::money_cell(CellKind::kPaid, at(42)),
        reports::money_cell(CellKind::kReceived, at(52)),
        reports::money_cell(CellKind::kBalance, at(62)),
        reports::field_cell(after(2), r.entries.reconciled),
    };
    // Grouping by nominal account makes the limits of the range account numbers, not cashbook
    // numbers, and calls for nominal_name in the group headings.
    const reports::GroupedListing listing = {
        .title = " Cashbook Analysed under Nominal Analysis Headings",
        .range = {.from_label = "From Account ",
                  .to_label = "To Account ",
                  .to_col = 21,
                  .limit_width = 2,
                  .to_counted = false},
        .entries = r.entries,
        .group = reports::GroupBy::kNominal,
        .heading = kNominalHeading,
        .group_name = &nominal_name,
        .line = line,
        .totals =
            {.rule = {.col = 43, .text = "--------- --------- ---------", .counted = true},
             .cols = {42, 52, 62},
             .closing = {.col = 43, .text = "========= ========= =========", .counted = false}},
    };
    return reports::grouped_listing(report, listing);
}

}  // namespace

void report_cashbook_summary() {
    run_cashbook_report(reports::kNarrowToRow24, &cashbook_summary_body);
}

void report_nominal_analysis() {
    run_cashbook_report(reports::kWideToRow24, &nominal_analysis_body);
}

void report_nominal_summary() {
    run_cashbook_report(reports::kNarrowToRow24, &nominal_summary_body);
}

}  // namespace cashbook
