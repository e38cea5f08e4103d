#include "accounts/report_program.h"

#include <string>

#include "accounts/options.h"
#include "accounts/refs.h"
#include "books/name_lookup.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

const reports::ReportTexts kTexts = {
    "Output to Printer.Please wait...",
    10,
    10,
    "Date & Time ",
    13,
    25,
    "DD/MM/YY",
    "Press return(Q to Quit)",
    "Press a key to continue... If printing change your paper.",
    "Continue or Q Quit",
    "Press a key ",
    "The report could not be printed",
    "Check the printer setting (HOMEBOOKS_PRINTER) and try again.",
};

// The shared settings, and whether the statements and account histories print the address.
reports::ReportSettings read_settings() {
    const AccountsRefs& r = refs();
    reports::ReportSettings settings = reports::read_options_record(r.options);
    if (settings.read && r.pradd >= 0) settings.pradd = field_int(r.pradd);
    return settings;
}

const reports::ReportProgram kProgram = {&kTexts, &options_review, &read_settings};

}  // namespace

void run_accounts_report(reports::ReportWindow window, bool heading, reports::Flow (*body)()) {
    reports::report_run(kProgram, window, heading, body);
}

reports::GroupLines nominal_lines(reports::LineEnd end, const int (&cols)[3],
                                  reports::DebitCredit* sides) {
    const AccountsRefs& r = refs();
    return {r.entries.table,
            r.entries.by_nominal,
            r.entries.nominal,
            &nominal_name_line,
            r.entries,
            reports::Side::kPaidLessReceived,
            end,
            {cols[0], cols[1], cols[2]},
            sides};
}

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

void nominal_name() {
    const AccountsRefs& r = refs();
    const int row = reports::this_row();
    const int col = reports::this_col();
    const auto found =
        books::find_name(r.names, books::NameOf::kNominal, field_double(r.entries.nominal));
    if (found) {
        toolkit::window_write_int(row, col, static_cast<int16_t>(found->number), 3);
        std::string name = found->name;
        name.resize(20, ' ');
        reports::write_clean(row, reports::this_col() + 1, name);
    } else {
        toolkit::window_write(row, col, " Not found ????     ");
    }
}

void nominal_name_line() {
    toolkit::window_write(reports::next_row(), 1, "");
    nominal_name();
}

}  // namespace accounts
