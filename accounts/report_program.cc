/*
 * Connects the accounts reports to the shared report frame and writes the names that several of
 * them print. A report passes its window and body to run_accounts_report, which adds the fixed
 * texts, the options review and the settings reader before handing over to report_run. The name
 * writers take the number from the current entry, look it up in the names table and select the
 * entries table again, so that the caller's walk can go on.
 */
#include "accounts/report_program.h"

#include <string>

#include "accounts/options.h"
#include "accounts/start.h"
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

reports::ReportSettings read_settings() {
    const AccountsRefs& r = refs();
    return reports::read_options_record(
        {r.options, r.hom31, r.from_acc, r.to_acc, r.page, r.pause, r.reptype, r.pradd, r.yourn});
}

const reports::ReportProgram kProgram = {&kTexts, &options_review, &read_settings};

}  // namespace

void run_accounts_report(reports::ReportWindow window, bool heading, reports::Flow (*body)()) {
    reports::report_run(kProgram, window, heading, body);
}

reports::EntryMoney entry_money() {
    return {refs().netrecd, refs().netpaid};
}

reports::GroupLines nominal_lines(reports::LineEnd end, const int (&cols)[3],
                                  reports::DebitCredit* sides) {
    const AccountsRefs& r = refs();
    // The columns are copied one by one because an array cannot initialise an array member. A null
    // sides means that no debit and credit totals are kept, as in the nominal summary.
    return {r.entries,     r.hacc4,
            r.nl_no,       &nominal_name_line,
            entry_money(), reports::Side::kPaidLessReceived,
            end,           {cols[0], cols[1], cols[2]},
            sides};
}

void account_name_line() {
    const AccountsRefs& r = refs();
    double key = field_double(r.acc_no);
    int row = reports::next_row();
    if (reports::select_ordered(r.names, r.hom36) && table_seek_number(key) == kSeekFound) {
        reports::write_field(row, 1, r.account);
        reports::write_field(row, 5, r.allnames);
    } else {
        toolkit::window_write(row, 1, "Account not found");
    }
    table_select(r.entries);
}

void nominal_name() {
    const AccountsRefs& r = refs();
    double key = field_double(r.nl_no);
    int row = reports::this_row();
    int col = reports::this_col();
    bool found = false;
    std::string name;
    int number = 0;
    if (reports::select_ordered(r.names, r.hom37)) {
        table_seek_number(key);
        const char* text = field_str(r.allnames);
        name = text ? text : "";
        number = field_int(r.nominal_no);
        // The seek's result is not used; the record it landed on decides. With key 7 and a landing
        // on 8, the name is not found.
        found = number == static_cast<int>(key);
    }
    if (found) {
        toolkit::window_write_int(row, col, static_cast<int16_t>(number), 3);
        // Cutting or padding to 20 characters makes whatever follows on the line start in the same
        // column for short and long names.
        name.resize(20, ' ');
        reports::write_clean(row, reports::this_col() + 1, name);
    } else {
        toolkit::window_write(row, col, " Not found ????     ");
    }
    table_select(r.entries);
}

void nominal_name_line() {
    // Writing an empty text moves the position to the new row, which is where nominal_name starts.
    toolkit::window_write(reports::next_row(), 1, "");
    nominal_name();
}

}  // namespace accounts
