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

// These two lines close the first heading and are handed to the listing again as a pair of their
// own, so a change to either shows in both places.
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

// The body only describes the report. reference_listing walks the entries in hacc2 order, and
// entry_money tells it which two fields hold the amounts.
Flow by_reference_body() {
    const AccountsRefs& r = refs();
    // The report state outlives a single report, so the count must start again here or a number
    // left by an earlier report would upset the page ends.
    reports::report_state().line_count = 1;
    const reports::LineCell line[] = {
        reports::field_cell(at(0), r.ref),
        reports::field_cell(after(1), r.acc_no),
        reports::date_cell(after(1), r.date, "DD/MM/YY", 8),
        reports::field_cell(after(1), r.details),
        reports::field_cell(after(1), r.netrecd),
        reports::field_cell(after(1), r.netpaid),
        reports::field_cell(after(1), r.nl_no),
        reports::field_cell(after(8), r.rec),
    };
    // On the screen a pause without a quit key; the headings of the later printer pages are one
    // blank and one dash shorter.
    const reports::ReferenceListing listing = {
        0,
        kReferenceHeading,
        r.entries,
        r.hacc2,
        line,
        entry_money(),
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
    // The same names table is listed three times, through a different index each time. The first
    // section gives -1 where the others give a field. The last has no heading of its own, so the
    // nominal names follow straight on from the account names.
    const reports::NamesSection sections[] = {
        {kByNameHeading, r.hom35, -1},
        {kByAccountHeading, r.hom36, r.account},
        {{}, r.hom37, r.nominal_no},
    };
    // One line layout serves all three sections, so a change of column here has to suit both
    // headings above.
    const reports::LineCell line[] = {
        reports::field_cell(at(1), r.allnames),
        reports::field_cell(after(2), r.account),
        reports::field_cell(after(1), r.nominal_no),
    };
    return reports::names_listing({r.names, sections, line});
}

}  // namespace

// The frame is asked for no heading because the listing brings its own.
void report_by_reference() {
    run_accounts_report({0, 0, 23, 120}, false, &by_reference_body);
}

void report_names_list() {
    reports::report_state().line_count = 1;
    run_accounts_report({0, 0, 23, 120}, false, &names_body);
}

}  // namespace accounts
