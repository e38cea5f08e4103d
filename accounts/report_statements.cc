// Statements (the unreconciled entries of each account of the range whose balance is not zero,
// addressed like a letter) and Cashbook & Account History (every entry of every account of the
// range, with the range's total balance). Both walk the entries in account order and share
// their header pieces and their entry line.
#include "accounts/report_program.h"
#include "accounts/reports.h"
#include "accounts/start.h"
#include "reports/report_lines.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

using reports::after;
using reports::at;
using reports::CellKind;
using reports::Flow;

// What Statements keeps besides the shared report state: whether the first statement of the
// run has been printed, and which account had the last one.
struct StatementsRun {
    bool first_printed = false;
    bool any_printed = false;
    int last_account = 0;
};

StatementsRun& statements_run() {
    static StatementsRun run;
    return run;
}

void name_address_block() {
    const AccountsRefs& r = refs();
    if (reports::select_ordered(r.options.table, r.options.by_option)) {
        table_seek_number(1);
        for (FieldHandle field : {r.options.user_name, r.add1, r.add2, r.add3, r.add4}) {
            reports::write_field(reports::next_row(), 30, field);
        }
    }
    table_select(r.entries.table);
}

void date_line() {
    toolkit::window_write(reports::this_row() + 2, 1, "Date ");
    const char* date = expr_value("date()");
    std::string today = date ? date : "        ";
    const char* shown = date_format(today.c_str(), "DD/MM/YY");
    std::string text = shown ? shown : "";
    text.resize(8, ' ');
    toolkit::window_write_len(reports::this_row(), 13, text.c_str(), 8);
}

void statement_account_block() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    if (reports::select_ordered(r.names.table, r.names.by_book) &&
        table_seek_number(s.cur_acc) == kSeekFound) {
        toolkit::window_write(reports::this_row(), reports::this_col() + 1, "  No ");
        reports::write_field(reports::this_row(), reports::this_col() + 1, r.names.book);
        for (FieldHandle field : {r.names.name, r.nadd1, r.nadd2, r.nadd3, r.nadd4}) {
            reports::write_field(reports::next_row(), 1, field);
        }
    } else {
        int row = reports::next_row();
        toolkit::window_write_int(row, 1, static_cast<int16_t>(s.cur_acc), 3);
        toolkit::window_write(row, reports::this_col() + 1, "Account not found");
        ++s.line_count;
    }
    table_select(r.entries.table);
}

void entry_columns() {
    toolkit::window_write(
        reports::this_row() + 2, 1,
        "Date      A/C Reference  Details         Rec Debit     Credit    Balance");
    toolkit::window_write(
        reports::next_row(), 1,
        "--------- --- ---------- --------------- --- --------- --------- --------- ");
}

// The entry line of both reports, with its totals; the balance includes the entry.
void entry_line() {
    const AccountsRefs& r = refs();
    const reports::LineCell cells[] = {
        reports::date_cell(at(1), r.entries.date, "DD MMM YY", 9),
        reports::field_cell(after(1), r.entries.book),
        reports::field_cell(after(1), r.entries.reference),
        reports::field_cell(after(1), r.entries.nominal),
        reports::field_cell(after(1), r.entries.details),
        reports::field_cell(after(1), r.entries.reconciled),
        reports::money_cell(CellKind::kReceived, at(45)),
        reports::money_cell(CellKind::kPaid, at(55)),
        reports::money_cell(CellKind::kBalance, at(65)),
    };
    int row = reports::next_row();
    ++reports::report_state().line_count;
    reports::totals_add_entry(r.entries);
    reports::write_cells(row, cells, r.entries, reports::Side::kReceivedLessPaid);
}

// The page change before a statement or a history: the paper-change box (with pause 1) and a
// form feed, both only when something is on the page.
Flow new_printer_page(bool ask) {
    if (!reports::page_written()) return Flow::kGoOn;
    if (ask && reports::printer_pause() == Flow::kStopped) return Flow::kStopped;
    reports::eject_page();
    reports::report_state().line_count = 1;
    return Flow::kGoOn;
}

Flow statement_header() {
    const reports::ReportSettings& settings = reports::report_settings();
    reports::ReportState& s = reports::report_state();
    if (reports::to_screen_with_prompts()) {
        if (reports::prompt_key("Press return(Q to quit)", true) == Flow::kStopped) {
            return Flow::kStopped;
        }
        s.line_count = 1;
    }
    // On the printer every statement after the first begins a new page.
    if (reports::to_printer() && statements_run().first_printed &&
        new_printer_page(settings.pause == 1) == Flow::kStopped) {
        return Flow::kStopped;
    }
    if (settings.pradd == 1) {
        name_address_block();
    } else {
        toolkit::window_write(reports::this_row() + 5, 1, ".");
    }
    date_line();
    toolkit::window_write(reports::this_row(), 23, "Statement of Account");
    statement_account_block();
    entry_columns();
    s.line_count = 12;
    s.acc_recd = s.acc_paid = s.rec_diff = 0;
    return Flow::kGoOn;
}

// Back to the first entry of the account in prev_acc.
void walk_back_to_account_start() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    while (!table_eof()) {
        s.cur_acc = field_int(r.entries.book);
        if (table_bof()) return;
        if (s.cur_acc < s.prev_acc) {
            table_skip(1);
            return;
        }
        if (table_skip(-1) < 0) return;
    }
}

Flow statement_print() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    s.cur_acc = s.prev_acc;
    if (s.cur_acc > reports::report_settings().to_acc) return reports::report_end();
    if (statement_header() == Flow::kStopped) return Flow::kStopped;
    statements_run().first_printed = true;
    statements_run().any_printed = true;
    statements_run().last_account = s.prev_acc;
    walk_back_to_account_start();
    int position = table_eof() ? kMoveAtEnd : kMoveDone;
    for (; reports::walk_on(position); position = table_skip(1)) {
        s.cur_acc = field_int(r.entries.book);
        if (s.cur_acc != s.prev_acc) break;
        if (field_int(r.entries.reconciled) <= 0) {
            entry_line();
            if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
        }
    }
    s.acc_recd = s.acc_paid = 0;
    return Flow::kGoOn;
}

Flow statements_body() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    const reports::ReportSettings& settings = reports::report_settings();
    if (!reports::select_ordered(r.entries.table, r.entries.by_book)) return Flow::kGoOn;
    int position = table_top();
    if (settings.from_acc - 1 > 0) position = table_seek_number(settings.from_acc - 1);
    bool ran_off_the_end = true;
    for (; reports::walk_on(position); position = table_skip(1)) {
        s.cur_acc = field_int(r.entries.book);
        if (s.cur_acc >= settings.from_acc) {
            if (s.cur_acc > settings.to_acc + 1) {
                ran_off_the_end = false;
                break;
            }
            reports::first_count_raise();
            if (s.first_count == 1) {
                s.prev_acc = s.cur_acc;
                if (statement_print() == Flow::kStopped) return Flow::kStopped;
            } else if (s.cur_acc != s.prev_acc && s.acc_recd - s.acc_paid != 0) {
                if (statement_print() == Flow::kStopped) return Flow::kStopped;
            }
            reports::totals_add_entry(r.entries);
        }
        s.prev_acc = s.cur_acc;
    }
    if (position < 0) ran_off_the_end = false;  // a failed move: nothing to step back from
    const StatementsRun& run = statements_run();
    bool already = run.any_printed && run.last_account == s.prev_acc;
    if (s.first_count == 0 || already) return Flow::kGoOn;
    if (ran_off_the_end) table_skip(-1);
    return statement_print();
}

Flow history_header() {
    const reports::ReportSettings& settings = reports::report_settings();
    reports::ReportState& s = reports::report_state();
    if (reports::to_screen_with_prompts() &&
        reports::prompt_key("Press return(Q to Quit)", true) == Flow::kStopped) {
        return Flow::kStopped;
    }
    bool printer = reports::to_printer();
    if (printer && settings.pause == 1 && s.first_count != 1 &&
        new_printer_page(true) == Flow::kStopped) {
        return Flow::kStopped;
    }
    if (settings.pradd == 1) name_address_block();
    date_line();
    toolkit::window_write(reports::this_row(), 23, " Account History   ");
    statement_account_block();
    entry_columns();
    int header_lines = settings.pradd == 1 ? 12 : 7;
    // On the printer without pauses histories share pages: the header's lines count on the
    // page instead of starting a new count, so that page checks still fall.
    if (printer && settings.pause == 0) {
        s.line_count += header_lines;
    } else {
        s.line_count = header_lines;
    }
    s.acc_recd = s.acc_paid = s.rec_diff = 0;
    return Flow::kGoOn;
}

Flow history_body() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    const reports::ReportSettings& settings = reports::report_settings();
    if (reports::select_ordered(r.entries.table, r.entries.by_book)) {
        int position = table_top();
        if (settings.from_acc - 1 > 0) position = table_seek_number(settings.from_acc - 1);
        for (; reports::walk_on(position); position = table_skip(1)) {
            s.cur_acc = field_int(r.entries.book);
            if (s.cur_acc < settings.from_acc) continue;
            if (s.cur_acc > settings.to_acc) break;
            reports::first_count_raise();
            if (s.cur_acc != s.prev_acc && history_header() == Flow::kStopped) {
                return Flow::kStopped;
            }
            entry_line();
            if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
            s.prev_acc = s.cur_acc;
        }
    }
    if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
    int row = reports::next_row();
    toolkit::window_write(row, 1, "TOTAL Account Balances");
    toolkit::window_write(row, reports::this_col(), " From Account ");
    toolkit::window_write_int(row, reports::this_col() + 1, static_cast<int16_t>(settings.from_acc),
                              3);
    ++s.line_count;
    toolkit::window_write(row, reports::this_col() + 1, "To Account ");
    toolkit::window_write_int(row, reports::this_col() + 1, static_cast<int16_t>(settings.to_acc),
                              3);
    reports::write_money(row, reports::this_col() + 1, s.tot_recd - s.tot_paid);
    return Flow::kGoOn;
}

}  // namespace

void report_statements() {
    reports::ReportState& s = reports::report_state();
    s.prev_acc = 0;
    s.first_count = 0;
    s.acc_recd = s.acc_paid = s.tot_recd = s.tot_paid = 0;
    statements_run() = StatementsRun{};
    run_accounts_report({1, 0, 23, 79}, false, &statements_body);
}

void report_account_history() {
    reports::reset_report_state();
    reports::report_state().rec_diff = 0;
    run_accounts_report({1, 0, 23, 79}, false, &history_body);
}

}  // namespace accounts
