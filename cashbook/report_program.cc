/*
 * Connects the cashbook's reports to the shared report frame and finds the names printed beside
 * their numbers. A report enters through run_cashbook_report, which hands the frame the texts, the
 * options review and the settings reader along with the report's own body. While a body walks
 * HOMECB, the name look-ups take a number from the current entry, seek it in HOME3 and write the
 * result. They share the table selection with that walk, so HOMECB is selected again after the
 * seek.
 */
#include "cashbook/report_program.h"

#include <string>

#include "books/name_lookup.h"
#include "cashbook/options_screen.h"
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

const reports::ReportProgram kProgram = {&kTexts, &review_options_before_report,
                                         &read_cashbook_settings};

// Where a look-up finds a number's name: the index ordering the names by it, the number field
// compared, and the entry's field holding the number sought.
struct NameKey {
    // Members are named here instead of handle values because start-up sets the handles later;
    // find_name reads them from refs() at the time of the look-up.
    int CashbookRefs::*index;
    FieldHandle CashbookRefs::*number;
    FieldHandle CashbookRefs::*entry_number;
};

const NameKey kCashbookKey = {&CashbookRefs::hom6, &CashbookRefs::cashb_no, &CashbookRefs::cb_no};
const NameKey kNominalKey = {&CashbookRefs::hom7, &CashbookRefs::nominal_no, &CashbookRefs::nl_no};

struct FoundName {
    bool found = false;
    int number = 0;
    std::string name;
};

// Seeks the current entry's number among the names. A seek that failed or ran past the last
// names record finds nothing (the blank record there would read as number 0).
FoundName find_name(const NameKey& key) {
    const CashbookRefs& r = refs();
    FoundName result;
    // Taken before the selection moves to the names. A fraction is cut off, so 12.7 seeks 12.
    int sought = static_cast<int>(field_double(r.*key.entry_number));
    if (reports::select_ordered(r.names, r.*key.index) &&
        reports::walk_on(table_seek_number(sought))) {
        const char* text = field_str(r.allnames);
        result.name = text ? text : "";
        // Cuts or pads to 15 characters, so names take equal width: "Bank" gets 11 blanks.
        result.name.resize(15, ' ');
        result.number = field_int(r.*key.number);
        // The seek can stop on another number, so the record is compared: seeking 5 and landing on
        // 7 leaves found false, and write_name then ignores the name.
        result.found = result.number == sought;
    }
    table_select(r.entries);
    return result;
}

void write_name(int row, int col, const FoundName& name, const char* not_found) {
    if (!name.found) {
        toolkit::window_write(row, col, not_found);
        return;
    }
    toolkit::window_write_int(row, col, static_cast<int16_t>(name.number), 3);
    reports::write_clean(row, reports::this_col() + 1, name.name);
}

}  // namespace

void run_cashbook_report(reports::ReportWindow window, reports::Flow (*body)()) {
    reports::report_run(kProgram, window, true, body);
}

reports::ReportSettings read_cashbook_settings() {
    const CashbookRefs& r = refs();
    return reports::read_options_record(
        {r.options, r.hom1, r.from_acc, r.to_acc, r.page, r.pause, r.reptype, -1, r.yourn});
}

reports::EntryMoney entry_money() {
    // These are field handles, not amounts, with the received one first.
    return {refs().netrecd, refs().netpaid};
}

void cashbook_name() {
    int row = reports::this_row();
    int col = reports::this_col();
    write_name(row, col, find_name(kCashbookKey), " Not found ????     ");
}

void cashbook_name_line() {
    // Moves the output position to the next row, where cashbook_name picks up its row and column.
    toolkit::window_write(reports::next_row(), 1, "");
    cashbook_name();
}

void nominal_name() {
    int row = reports::this_row();
    int col = reports::this_col();
    write_name(row, col, find_name(kNominalKey), " Not found ????");
}

void nominal_name_line() {
    write_name(reports::next_row(), 1, find_name(kNominalKey), " Not found ???? ???");
}

}  // namespace cashbook
