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
using reports::Side;

void begin_nominal_line() {
    toolkit::window_write(reports::next_row(), 1, "");
    nominal_name();
}

const reports::TotalsBlock kSummaryTotals = {
    22, " --------- --------- ---------", {22, 32, 42}, true, 22, " ========= ========= ========="};

// The column headings, one line per group over every entry, the totals.
Flow summary_rest(const char* columns, const char* dashes, int index, FieldHandle key,
                  void (*begin_line)(), Side side) {
    const CashbookRefs& r = refs();
    const reports::GroupLines lines = {
        r.entries.table, index,   key, begin_line, r.entries, side, reports::LineEnd::kThreeAmounts,
        {22, 32, 42},    nullptr,
    };
    reports::counted_line(1, columns);
    reports::counted_line(1, dashes);
    reports::counted_line(1, "");
    reports::GroupLinesResult walked = reports::group_lines(lines);
    if (walked.flow == Flow::kStopped) return Flow::kStopped;
    reports::write_totals(kSummaryTotals, side);
    return Flow::kGoOn;
}

bool entries_open(int index) {
    return refs().entries.table >= 0 && index >= 0;
}

Flow cashbook_summary_body() {
    const CashbookRefs& r = refs();
    if (!entries_open(r.entries.by_book)) return Flow::kGoOn;
    // On the next row, but at the column the user's name ended at.
    toolkit::window_write(reports::next_row(), reports::this_col(), " Cashbook Summary");
    ++reports::report_state().line_count;
    return summary_rest("CBNO DETAILS          --RECD--  --PAID--   BALANCE ",
                        "---- ---------------  --------- --------- ---------", r.entries.by_book,
                        r.entries.book, &cashbook_name_line, Side::kReceivedLessPaid);
}

Flow nominal_summary_body() {
    const CashbookRefs& r = refs();
    if (!entries_open(r.entries.by_nominal)) return Flow::kGoOn;
    toolkit::window_write(reports::this_row(), reports::this_col(),
                          " Cashbook Nominal Ledger Summary");
    return summary_rest("NLNO DETAILS          ---dr---  ---cr---   BALANCE ",
                        "---- ---------------  --------- --------- ---------", r.entries.by_nominal,
                        r.entries.nominal, &begin_nominal_line, Side::kPaidLessReceived);
}

const reports::HeadingRow kNominalHeading[] = {
    {"===================================", false},
    {"Nominal No ", true},
    {"-----------------------------------", false},
    {"CASHREF DATE    CBNO NLNO DETAILS         ---dr---  ---cr---   BALANCE  REC", false},
    {"------ -------- ---- ---  --------------- --------- --------- --------- ---", false},
};

Flow nominal_analysis_body() {
    const CashbookRefs& r = refs();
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
    const reports::GroupedListing listing = {
        " Cashbook Analysed under Nominal Analysis Headings",
        "From Account ",
        "To Account ",
        21,
        2,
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
        {43,
         "--------- --------- ---------",
         {42, 52, 62},
         false,
         43,
         "========= ========= ========="},
    };
    return reports::grouped_listing(listing);
}

}  // namespace

void report_cashbook_summary() {
    reports::reset_report_state();
    run_cashbook_report({1, 0, 24, 79}, &cashbook_summary_body);
}

void report_nominal_analysis() {
    reports::reset_report_state();
    run_cashbook_report({1, 0, 24, 120}, &nominal_analysis_body);
}

void report_nominal_summary() {
    reports::reset_report_state();
    run_cashbook_report({1, 0, 24, 79}, &nominal_summary_body);
}

}  // namespace cashbook
