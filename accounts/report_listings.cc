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

// Shared by the first heading and the screen repeat, so an edit here changes both. The repeat for
// later printer pages spells out its own text and has to be edited separately.
const char kReferenceColumns[] =
    "Ref    A/C  DATE    Details         Net Recd Net Paid Analysis  Rec";
const char kReferenceDashes[] =
    "------ --  -------- --------------- -------- -------- --------- --";
// The title and its underline stand only here; the repeats for later pages carry just the column
// names and dashes.
const char* const kReferenceHeading[] = {
    " Transactions Summary Under Reference code.",
    "===============================================",
    kReferenceColumns,
    kReferenceDashes,
};

Flow by_reference_body(reports::Report& report) {
    const AccountsRefs& r = refs();
    // Only the reference has a fixed column. Every later cell is placed by its gap after the cell
    // before it, so widening one field shifts the rest of the line away from the fixed heading
    // text.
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
        .heading = kReferenceHeading,
        .entries = r.entries,
        .line = line,
        .page_prompt = kContinuePrompt,
        .prompt_quit_keys = reports::QuitKeys::kIgnored,
        .screen_repeat = {kReferenceColumns, kReferenceDashes},
        .printer_repeat = {"Ref    A/C  DATE    Details         Net Recd Net Paid Analysis Rec",
                           "------ --  -------- --------------- -------- -------- -------- --"},
    };
    // The flow goes back unchanged, so a stop during the listing reaches the caller of this body.
    return reports::reference_listing(report, listing);
}

const reports::SectionRow kByNameHeading[] = {
    {.rows_down = 1, .text = " Names Under Name Order."},
    {.rows_down = 1, .text = "========================="},
    {.rows_down = 1, .text = " Names             A/C     Analysis"},
    {.rows_down = 1, .text = "===================================="},
};

// Two rows down instead of one: if the last line stands on row 20, this heading goes to row 22 and
// row 21 stays empty between the sections.
const reports::SectionRow kByAccountHeading[] = {
    {.rows_down = 2, .text = " Names              A/C  Analysis"},
    {.rows_down = 1, .text = "---------------------------------"},
};

Flow names_body(reports::Report& report) {
    const AccountsRefs& r = refs();
    // The same cells serve under both headings, so a change of column here has to be matched in
    // kByNameHeading and kByAccountHeading.
    const reports::LineCell line[] = {
        reports::field_cell(at(1), r.names.name),
        reports::field_cell(after(2), r.names.book),
        reports::field_cell(after(1), r.names.nominal),
    };
    return reports::names_listing(report, {.names = r.names,
                                           .by_name_heading = kByNameHeading,
                                           .by_book_heading = kByAccountHeading,
                                           .line = line});
}

}  // namespace

// Asks the frame for no heading because the body brings its own title in kReferenceHeading; the
// names list does the same with its section headings.
void report_by_reference() {
    run_accounts_report(reports::kWideFromRow0, reports::Heading::kNone, &by_reference_body);
}

void report_names_list() {
    run_accounts_report(reports::kWideFromRow0, reports::Heading::kNone, &names_body);
}

}  // namespace accounts
