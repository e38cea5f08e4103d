// Transactions by Reference (every entry in reference order, with its own page ends) and Names
// (the names table in name order, then the account names, then the nominal names).
#include "accounts/report_program.h"
#include "accounts/reports.h"
#include "accounts/start.h"
#include "reports/names_listing.h"
#include "reports/reference_listing.h"

namespace accounts {

namespace {

using reports::after;
using reports::at;
using reports::Flow;

const char kReferenceColumns[] =
    "Ref    A/C  DATE    Details         Net Recd Net Paid Analysis  Rec";
const char kReferenceDashes[] =
    "------ --  -------- --------------- -------- -------- --------- --";
const char* const kReferenceHeading[] = {
    " Transactions Summary Under Reference code.",
    "===============================================",
    kReferenceColumns,
    kReferenceDashes,
};

Flow by_reference_body() {
    const AccountsRefs& r = refs();
    reports::report_state().line_count = 1;
    const reports::LineCell line[] = {
        reports::field_cell(at(0), r.entries.reference),
        reports::field_cell(after(1), r.entries.book),
        reports::date_cell(after(1), r.entries.date, "DD/MM/YY", 8),
        reports::field_cell(after(1), r.entries.details),
        reports::field_cell(after(1), r.entries.received),
        reports::field_cell(after(1), r.entries.paid),
        reports::field_cell(after(1), r.entries.nominal),
        reports::field_cell(after(8), r.entries.reconciled),
    };
    // On the screen a pause without a quit key; the headings of the later printer pages are one
    // blank and one dash shorter.
    const reports::ReferenceListing listing = {
        0,
        kReferenceHeading,
        r.entries.table,
        r.entries.by_reference,
        line,
        r.entries,
        "Press a key to continue",
        false,
        {kReferenceColumns, kReferenceDashes},
        {"Ref    A/C  DATE    Details         Net Recd Net Paid Analysis Rec",
         "------ --  -------- --------------- -------- -------- -------- --"},
    };
    return reports::reference_listing(listing);
}

const reports::SectionRow kByNameHeading[] = {
    {1, " Names Under Name Order."},
    {1, "========================="},
    {1, " Names             A/C     Analysis"},
    {1, "===================================="},
};

const reports::SectionRow kByAccountHeading[] = {
    {2, " Names              A/C  Analysis"},
    {1, "---------------------------------"},
};

Flow names_body() {
    const AccountsRefs& r = refs();
    const reports::NamesSection sections[] = {
        {kByNameHeading, r.names.by_name, -1},
        {kByAccountHeading, r.names.by_book, r.names.book},
        {{}, r.names.by_nominal, r.names.nominal},
    };
    const reports::LineCell line[] = {
        reports::field_cell(at(1), r.names.name),
        reports::field_cell(after(2), r.names.book),
        reports::field_cell(after(1), r.names.nominal),
    };
    return reports::names_listing({r.names.table, sections, line});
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
