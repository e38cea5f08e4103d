#include "cashbook/report_program.h"

#include <optional>
#include <string>

#include "books/name_lookup.h"
#include "cashbook/options.h"
#include "cashbook/refs.h"
#include "toolkit/browse.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace cashbook {

namespace {

const reports::ReportTexts kTexts = {
    "Output to Printer.. Please wait...",
    10,
    10,
    "Date & Time ",
    13,
    25,
    "DD/MM/YY",
    "Press Return( Q to Quit) ",
    "Press a key to continue.... If printing change your paper!",
    "Continue or Q Quit?",
    "Press return ",
    "The report could not be printed",
    "Check the printer setting (HOMEBOOKS_PRINTER) and try again.",
};

const reports::ReportProgram kProgram = {&kTexts, &options_review, &read_cashbook_settings};

// The name of the current entry's book or nominal account.
std::optional<books::FoundName> find_name(books::NameOf kind) {
    const CashbookRefs& r = refs();
    const FieldHandle number = kind == books::NameOf::kBook ? r.entries.book : r.entries.nominal;
    return books::find_name(r.names, kind, static_cast<int>(field_double(number)));
}

// The number and the name's 15 characters, or the text for a name not found.
void write_name(int row, int col, const std::optional<books::FoundName>& name,
                const char* not_found) {
    if (!name) {
        toolkit::window_write(row, col, not_found);
        return;
    }
    toolkit::window_write_int(row, col, static_cast<int16_t>(name->number), 3);
    std::string shown = name->name;
    shown.resize(15, ' ');
    reports::write_clean(row, reports::this_col() + 1, shown);
}

}  // namespace

void run_cashbook_report(reports::ReportWindow window, reports::Flow (*body)()) {
    reports::report_run(kProgram, window, true, body);
}

reports::ReportSettings read_cashbook_settings() {
    return reports::read_options_record(refs().options);
}

void cashbook_name() {
    int row = reports::this_row();
    int col = reports::this_col();
    write_name(row, col, find_name(books::NameOf::kBook), " Not found ????     ");
}

void cashbook_name_line() {
    toolkit::window_write(reports::next_row(), 1, "");
    cashbook_name();
}

void nominal_name() {
    int row = reports::this_row();
    int col = reports::this_col();
    write_name(row, col, find_name(books::NameOf::kNominal), " Not found ????");
}

void nominal_name_line() {
    write_name(reports::next_row(), 1, find_name(books::NameOf::kNominal), " Not found ???? ???");
}

}  // namespace cashbook
