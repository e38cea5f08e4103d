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

// Describes two listings, one of the entries and one of the names, and leaves going through the
// tables to the shared listing code. Each body gathers heading texts and line cells over the bound
// fields and is run in the same wide window through run_cashbook_report. The headings are fixed
// texts, so a change to the order or width of the cells has to be matched in them by hand.
const char kReferenceColumns[] = "Ref    CB DATE     Net Recd Net Paid Nom Detail          REC";
// The title and its underline stand only in this heading; the repeats for later pages carry just
// the column names and dashes.
const char* const kReferenceHeading[] = {
    " Cashbook Summary Under Reference code.",
    "=======================================",
    kReferenceColumns,
    "------ -- -------- -------- -------- --- --------------- ---",
};

Flow by_reference_body(reports::Report& report) {
    const CashbookRefs& r = refs();
    // Only the reference has a fixed column. Every other cell is placed by its gap from the one
    // before, so widening one moves all those to its right. Received and paid are plain fields of
    // the entry, with no running balance beside them.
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
        .heading = kReferenceHeading,
        .entries = r.entries,
        .line = line,
        .page_prompt = kPagePrompt,
        .prompt_quit_keys = reports::QuitKeys::kEndTheReport,
        .screen_repeat = {kReferenceColumns,
                          "------ -- -------- -------- -------- --- --------------- -- "},
        .printer_repeat = {kReferenceColumns,
                           "------ -- -------- -------- -------- --- --------------- --"},
    };
    return reports::reference_listing(report, listing);
}

const reports::SectionRow kByNameHeading[] = {
    {.rows_down = 1, .text = " Names Under Name Order."},
    {.rows_down = 1, .text = "========================="},
    {.rows_down = 1, .text = " Names           CBNO ANALYSIS"},
    {.rows_down = 1, .text = "================ ==== ========"},
};

// A rows_down of 1 goes to the very next row, so the 2 here leaves one empty row between the
// section above and this heading.
const reports::SectionRow kByCashbookHeading[] = {
    {.rows_down = 2, .text = " Names          CBNO ANALYSIS"},
    {.rows_down = 1, .text = "---------------------------------"},
};

Flow names_body(reports::Report& report) {
    const CashbookRefs& r = refs();
    // All three cells have fixed columns, so the numbers line up at 20 and 24 however long the
    // name is, up to its 15 characters.
    const reports::LineCell line[] = {
        reports::field_cell(at(1), r.names.name),
        reports::field_cell(at(20), r.names.book),
        reports::field_cell(at(24), r.names.nominal),
    };
    // The three sections share this one line description, so a change to its cells shows in each
    // of them.
    return reports::names_listing(report, {.names = r.names,
                                           .by_name_heading = kByNameHeading,
                                           .by_book_heading = kByCashbookHeading,
                                           .line = line});
}

}  // namespace

void report_by_reference() {
    run_cashbook_report(reports::kWideFromRow0, &by_reference_body);
}

void report_names_list() {
    run_cashbook_report(reports::kWideFromRow0, &names_body);
}

}  // namespace cashbook
