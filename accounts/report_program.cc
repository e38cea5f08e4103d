/*
 * Ties the accounts reports to the shared report frame and supplies the line pieces they have in
 * common. Each run joins the caller's window, heading choice and body with one constant set of
 * texts, options review and settings reader. The name and totals helpers take no entry as an
 * argument: they read the current record of the entries table, so a walk must stand on the right
 * entry when it calls them.
 */
#include "accounts/report_program.h"

#include "accounts/options.h"
#include "accounts/refs.h"
#include "books/name_lookup.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

const reports::ReportTexts kTexts = {
    .printer_wait = "Output to Printer.Please wait...",
    .page_prompt = kPagePrompt,
    .pause_title = "Press a key to continue... If printing change your paper.",
    .pause_line = "Continue or Q Quit",
    .end_prompt = "Press a key ",
};

// The shared settings, and whether the statements and account histories print the address.
reports::ReportSettings read_settings() {
    const AccountsRefs& r = refs();
    reports::ReportSettings settings = reports::read_options_record(r.options);
    // Without a record read, or with a negative field handle, pradd keeps the value it got from
    // read_options_record.
    if (settings.read && r.pradd >= 0) settings.pradd = field_int(r.pradd);
    return settings;
}

const reports::ReportProgram kProgram = {
    .texts = &kTexts, .review = &options_review, .read_settings = &read_settings};

}  // namespace

void run_accounts_report(reports::ReportWindow window, reports::Heading heading,
                         reports::ReportBody body) {
    reports::report_run(kProgram, window, heading, body);
}

reports::GroupLines nominal_lines(reports::LineEnd end, std::array<int, 3> cols,
                                  reports::DebitCredit* sides, reports::LastLine last_line) {
    const AccountsRefs& r = refs();
    return {
        .entries = r.entries,
        .group = reports::GroupBy::kNominal,
        .begin_line = &nominal_name_line,
        .end = end,
        .cols = cols,
        .sides = sides,
        .last_line = last_line,
    };
}

// The number shown comes from the names record, so an account without one gets the message and no
// number. The row is taken once, keeping both parts on one line.
void account_name_line() {
    const AccountsRefs& r = refs();
    const int row = reports::next_row();
    const auto found =
        books::find_name(r.names, books::NameOf::kBook, field_double(r.entries.book));
    if (found) {
        // The names record found is still the current one of its table.
        reports::write_field(row, 1, r.names.book);
        reports::write_clean(row, 5, found->name);
    } else {
        toolkit::window_write(row, 1, "Account not found");
    }
}

// The text for a missing name is padded to 20 characters, the same figure as the width passed.
void nominal_name() {
    const AccountsRefs& r = refs();
    reports::write_found_name(
        reports::this_row(), reports::this_col(),
        books::find_name(r.names, books::NameOf::kNominal, field_double(r.entries.nominal)), 20,
        " Not found ????     ");
}

void nominal_name_line() {
    // Writing an empty text moves the write position to column 1, where nominal_name then begins.
    toolkit::window_write(reports::next_row(), 1, "");
    nominal_name();
}

void add_entry_and_reconciled(reports::Report& report, reports::Cents* rec_diff) {
    const AccountsRefs& r = refs();
    const reports::Cents recd = reports::stored_cents(r.entries.received);
    const reports::Cents paid = reports::stored_cents(r.entries.paid);
    report.totals.add(recd, paid);
    // Adds to what is there, so the caller zeroes it for each account: reconciled entries of 50.00
    // received and 30.00 paid leave 2000 cents.
    if (field_int(r.entries.reconciled) != 0) *rec_diff += recd - paid;
}

}  // namespace accounts
