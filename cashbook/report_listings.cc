// Transactions by Reference (every entry in reference order, with its own page ends that
// repeat the column headings) and Names (the names table in name order, then the names with a
// cashbook number, then those with a nominal number).
#include "cashbook/refs.h"
#include "cashbook/report_program.h"
#include "cashbook/reports.h"
#include "reports/names_listing.h"
#include "reports/reference_listing.h"

namespace cashbook {

namespace {

using reports::after;
using reports::at;
using reports::Flow;

const char kReferenceColumns[] = "Ref    CB DATE     Net Recd Net Paid Nom Detail          REC";
const char* const kReferenceHeading[] = {
    " Cashbook Summary Under Reference code.",
    "=======================================",
    kReferenceColumns,
    "------ -- -------- -------- -------- --- --------------- ---",
};

Flow by_reference_body() {
    const CashbookRefs& r = refs();
    const reports::LineCell line[] = {
        reports::field_cell(at(0), r.ref),
        reports::field_cell(after(2), r.cb_no),
        reports::date_cell(after(1), r.date, "DD/MM/YY", 8),
        reports::field_cell(after(1), r.netrecd),
        reports::field_cell(after(1), r.netpaid),
        reports::field_cell(after(2), r.nl_no),
        reports::field_cell(after(1), r.details),
        reports::field_cell(after(1), r.rec),
    };
    // The later pages' dashes under REC: two and a blank on the screen, two on the printer.
    const reports::ReferenceListing listing = {
        0,
        kReferenceHeading,
        r.entries,
        r.homind2,
        line,
        entry_money(),
        "Press Return( Q to Quit) ",
        true,
        {kReferenceColumns, "------ -- -------- -------- -------- --- --------------- -- "},
        {kReferenceColumns, "------ -- -------- -------- -------- --- --------------- --"},
    };
    return reports::reference_listing(listing);
}

const reports::SectionRow kByNameHeading[] = {
    {1, " Names Under Name Order."},
    {1, "========================="},
    {1, " Names           CBNO ANALYSIS"},
    {1, "================ ==== ========"},
};

const reports::SectionRow kByCashbookHeading[] = {
    {2, " Names          CBNO ANALYSIS"},
    {1, "---------------------------------"},
};

Flow names_body() {
    const CashbookRefs& r = refs();
    const reports::NamesSection sections[] = {
        {kByNameHeading, r.hom5, -1},
        {kByCashbookHeading, r.hom6, r.cashb_no},
        {{}, r.hom7, r.nominal_no},
    };
    const reports::LineCell line[] = {
        reports::field_cell(at(1), r.allnames),
        reports::field_cell(at(20), r.cashb_no),
        reports::field_cell(at(24), r.nominal_no),
    };
    return reports::names_listing({r.names, sections, line});
}

}  // namespace

void report_by_reference() {
    run_cashbook_report({0, 0, 23, 120}, &by_reference_body);
}

void report_names_list() {
    reports::report_state().line_count = 1;
    run_cashbook_report({0, 0, 23, 120}, &names_body);
}

}  // namespace cashbook
