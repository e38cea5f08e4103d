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

const char kColumns[] =
    "CASHREF DATE    CBNO NLNO DETAILS          --RECD-- --PAID--   BALANCE  REC";

const reports::HeadingRow kAllHeading[] = {
    {"===================================", false},
    {"Cashbook No ", true},
    {"-----------------------------------", false},
    {kColumns, false},
    {"------ -------- ---- ---  ---------------  -------- --------- ---------  --", false},
};

// Three dashes under REC.
const reports::HeadingRow kOutstandingHeading[] = {
    {"===================================", false},
    {"Cashbook No ", true},
    {"-----------------------------------", false},
    {kColumns, false},
    {"------ -------- ---- ---  ---------------  -------- --------- --------- ---", false},
};

bool outstanding() {
    return field_int(refs().entries.reconciled) <= 0;
}

Flow listing_body(const char* title, std::span<const reports::HeadingRow> heading,
                  bool (*listed)()) {
    const CashbookRefs& r = refs();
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
        title,
        "From Cashbook ",
        "To Cashbook ",
        21,
        2,
        2,
        r.entries.table,
        r.entries.by_book,
        r.entries.book,
        heading,
        &cashbook_name,
        listed,
        line,
        r.entries,
        reports::Side::kReceivedLessPaid,
        {43,
         "--------- --------- ---------",
         {42, 52, 62},
         true,
         43,
         "========= ========= ========="},
    };
    return reports::grouped_listing(listing);
}

Flow by_number_body() {
    return listing_body(" Cashbook Analysed under Cashbook Number", kAllHeading, nullptr);
}

Flow outstanding_body() {
    return listing_body(" Outstanding Cheques & Receipts", kOutstandingHeading, &outstanding);
}

}  // namespace

void report_by_number() {
    reports::reset_report_state();
    run_cashbook_report({1, 0, 23, 79}, &by_number_body);
}

void report_outstanding() {
    reports::reset_report_state();
    run_cashbook_report({1, 0, 23, 79}, &outstanding_body);
}

}  // namespace cashbook
