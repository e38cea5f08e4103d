// Cash Book Analysed by Number (every entry of the cashbooks of the report range, cashbook by
// cashbook, with a running balance) and Outstanding Cheques & Receipts (the same, listing and
// totalling only the entries not yet reconciled: REC 0, blank or negative).
#include "cashbook/refs.h"
#include "cashbook/report_program.h"
#include "cashbook/reports.h"
#include "reports/grouped_listing.h"

namespace cashbook {

namespace {

using reports::after;
using reports::at;
using reports::CellKind;
using reports::Flow;

// Lists entries cashbook by cashbook with received, paid and running balance. Both reports run in
// the shared report frame and go through listing_body, differing in their title, the dashes under
// REC and the test that picks entries. listing_body only describes the listing; grouped_listing
// does the work and gets cashbook_name for the group headings and the test for the entries.
const char kColumns[] =
    "CASHREF DATE    CBNO NLNO DETAILS          --RECD-- --PAID--   BALANCE  REC";

const reports::GroupHeading kAllHeading = {
    .label = "Cashbook No ",
    .columns = kColumns,
    .dashes = "------ -------- ---- ---  ---------------  -------- --------- ---------  --",
};

// Three dashes under REC.
const reports::GroupHeading kOutstandingHeading = {
    .label = "Cashbook No ",
    .columns = kColumns,
    .dashes = "------ -------- ---- ---  ---------------  -------- --------- --------- ---",
};

// The totals under both listings; the amounts' row counts once more.
const reports::TotalsBlock kListingTotals = {
    .rule = {.col = 43, .text = "--------- --------- ---------", .counted = true},
    .cols = {42, 52, 62},
    .amounts_counted = true,
    .closing = {.col = 43, .text = "========= ========= =========", .counted = false},
};

// Reads REC of the current entry, so the table must stand on the entry in question. With the test
// at 0 or less, a REC of 0 or -1 is listed and a REC of 1 is left out; newly posted entries carry
// 0 and so count as outstanding.
bool outstanding() {
    return field_int(refs().entries.reconciled) <= 0;
}

// A null listed means that no test is applied and the entries of the range are all shown.
Flow listing_body(reports::Report& report, const char* title, const reports::GroupHeading& heading,
                  bool (*listed)()) {
    const CashbookRefs& r = refs();
    // Cells placed with after follow the output so far, so a wider field shifts its neighbours,
    // while the amounts return to fixed columns 42, 52 and 62. Those are also the columns in
    // kListingTotals; change them together or the totals no longer stand under their amounts.
    const reports::LineCell line[] = {
        reports::field_cell(at(1), r.entries.reference),
        reports::date_cell(after(1), r.entries.date, "DD MMM YY", 9),
        reports::field_cell(after(1), r.entries.book),
        reports::field_cell(after(3), r.entries.nominal),
        reports::field_cell(after(2), r.entries.details),
        reports::money_cell(CellKind::kReceived, at(42)),
        reports::money_cell(CellKind::kPaid, at(52)),
        reports::money_cell(CellKind::kBalance, at(62)),
        reports::field_cell(after(2), r.entries.reconciled),
    };
    const reports::GroupedListing listing = {
        .title = title,
        .range = {.from_label = "From Cashbook ",
                  .to_label = "To Cashbook ",
                  .to_col = 21,
                  .limit_width = 2,
                  .to_counted = true},
        .entries = r.entries,
        .group = reports::GroupBy::kBook,
        .heading = heading,
        .group_name = &cashbook_name,
        .listed = listed,
        .line = line,
        .totals = kListingTotals,
    };
    return reports::grouped_listing(report, listing);
}

Flow by_number_body(reports::Report& report) {
    return listing_body(report, " Cashbook Analysed under Cashbook Number", kAllHeading, nullptr);
}

Flow outstanding_body(reports::Report& report) {
    return listing_body(report, " Outstanding Cheques & Receipts", kOutstandingHeading,
                        &outstanding);
}

}  // namespace

void report_by_number() {
    run_cashbook_report(reports::kNarrowToRow23, &by_number_body);
}

void report_outstanding() {
    run_cashbook_report(reports::kNarrowToRow23, &outstanding_body);
}

}  // namespace cashbook
