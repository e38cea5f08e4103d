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
        reports::field_cell(at(0), r.entries.reference),
        reports::field_cell(after(2), r.entries.book),
        reports::date_cell(after(1), r.entries.date, "DD/MM/YY", 8),
        reports::field_cell(after(1), r.entries.received),
        reports::field_cell(after(1), r.entries.paid),
        reports::field_cell(after(2), r.entries.nominal),
        reports::field_cell(after(1), r.entries.details),
        reports::field_cell(after(1), r.entries.reconciled),
    };
    // The later pages' dashes under REC: two and a blank on the screen, two on the printer.
    const reports::ReferenceListing listing = {
        0,
        kReferenceHeading,
        r.entries.table,
        r.entries.by_reference,
        line,
        r.entries,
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
        {kByNameHeading, r.names.by_name, -1},
        {kByCashbookHeading, r.names.by_book, r.names.book},
        {{}, r.names.by_nominal, r.names.nominal},
    };
    const reports::LineCell line[] = {
        reports::field_cell(at(1), r.names.name),
        reports::field_cell(at(20), r.names.book),
        reports::field_cell(at(24), r.names.nominal),
    };
    return reports::names_listing({r.names.table, sections, line});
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
