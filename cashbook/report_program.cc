#include "cashbook/report_program.h"

#include <optional>

#include "books/name_lookup.h"
#include "cashbook/options.h"
#include "cashbook/refs.h"
#include "toolkit/window_output.h"

namespace cashbook {

namespace {

const reports::ReportTexts kTexts = {
    .printer_wait = "Output to Printer.. Please wait...",
    .page_prompt = kPagePrompt,
    .pause_title = "Press a key to continue.... If printing change your paper!",
    .pause_line = "Continue or Q Quit?",
    .end_prompt = "Press return ",
};

// The settings of the options record found under the key 1 of HOM1 (or where that seek stopped).
reports::ReportSettings read_settings() {
    return reports::read_options_record(refs().options);
}

const reports::ReportProgram kProgram = {
    .texts = &kTexts, .review = &options_review, .read_settings = &read_settings};

// The name of the current entry's book or nominal account; the number is cut to a whole one.
std::optional<books::FoundName> find_name(books::NameOf kind) {
    const CashbookRefs& r = refs();
    const FieldHandle number = kind == books::NameOf::kBook ? r.entries.book : r.entries.nominal;
    return books::find_name(r.names, kind, static_cast<int>(field_double(number)));
}

// A name look-up's number and the name's 15 characters.
constexpr int kNameWidth = 15;

}  // namespace

void run_cashbook_report(reports::ReportWindow window, reports::ReportBody body) {
    reports::report_run(kProgram, window, reports::Heading::kDateAndName, body);
}

void cashbook_name() {
    reports::write_found_name(reports::this_row(), reports::this_col(),
                              find_name(books::NameOf::kBook), kNameWidth, " Not found ????     ");
}

void cashbook_name_line() {
    // Moves the output position to the next row, where cashbook_name picks up its row and column.
    toolkit::window_write(reports::next_row(), 1, "");
    cashbook_name();
}

void nominal_name() {
    reports::write_found_name(reports::this_row(), reports::this_col(),
                              find_name(books::NameOf::kNominal), kNameWidth, " Not found ????");
}

void nominal_name_line() {
    reports::write_found_name(reports::next_row(), 1, find_name(books::NameOf::kNominal),
                              kNameWidth, " Not found ???? ???");
}

}  // namespace cashbook
