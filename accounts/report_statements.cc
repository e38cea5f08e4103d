// Statements (the unreconciled entries of each account of the range whose balance is not zero,
// addressed like a letter) and Cashbook & Account History (every entry of every account of the
// range, with the range's total balance). Both walk the entries in account order and share
// their header pieces and their entry line.
#include "accounts/report_program.h"
#include "accounts/reports.h"
#include "accounts/start.h"
#include "reports/line_plan.h"
#include "reports/report_lines.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

using reports::after;
using reports::at;
using reports::CellKind;
using reports::Flow;
using reports::HeaderPlace;
using reports::QuitKeys;
using reports::Report;

// The walk of Statements. A statement walks back and forth over its account's entries and
// leaves the walk on the entry it stopped at, with that entry's account read.
struct StatementsWalk {
    int cur_acc = 0;                    // the account of the entry read last
    int prev_acc = 0;                   // the account of the entry walked before it
    bool in_range_seen = false;         // an entry of the range has been walked
    bool any_printed = false;           // a statement has been printed
    int last_account = 0;               // the account of the last statement printed
    reports::LinePlan* line = nullptr;  // the entry line's plan
};

// A statement's and a history's header counts as this many lines of its page.
constexpr int kHeaderLinesWithAddress = 12;
constexpr int kHistoryHeaderLinesWithoutAddress = 7;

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
    // Exactly 8 characters are written below, so a shorter or missing date is filled with blanks
    // to keep that length within the string.
    text.resize(8, ' ');
    toolkit::window_write_len(reports::this_row(), 13, text.c_str(), 8);
}

// The account's number, name and address; the line of an account without a names record
// counts.
void statement_account_block(Report& report, int account) {
    const AccountsRefs& r = refs();
    if (reports::select_ordered(r.names.table, r.names.by_book) &&
        table_seek_number(account) == kSeekFound) {
        toolkit::window_write(reports::this_row(), reports::this_col() + 1, "  No ");
        reports::write_field(reports::this_row(), reports::this_col() + 1, r.names.book);
        for (FieldHandle field : {r.names.name, r.nadd1, r.nadd2, r.nadd3, r.nadd4}) {
            reports::write_field(reports::next_row(), 1, field);
        }
    } else {
        const int row = report.counted_row();
        toolkit::window_write_int(row, 1, static_cast<int16_t>(account), 3);
        toolkit::window_write(row, reports::this_col() + 1, "Account not found");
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

// The plan of the entry line of both reports, kept for the report's walk.
reports::LinePlan& entry_line_plan(Report& report) {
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
    return report.line_plans().plan(cells, r.entries);
}

// The entry line, with its totals; the balance includes the entry.
void entry_line(Report& report, reports::LinePlan& line) {
    const int row = report.counted_row();
    const reports::EntryAmounts amounts = report.totals.add_entry(refs().entries);
    reports::write_cells(report, row, line, reports::Side::kReceivedLessPaid, &amounts);
}

// On the screen every statement begins with a prompt; on the printer every statement after the
// first begins a new page. The header begins its page.
Flow statement_header(Report& report, const StatementsWalk& walk) {
    const reports::ReportSettings& settings = report.settings();
    if (report.to_screen_with_prompts() &&
        report.prompt_key("Press return(Q to quit)", QuitKeys::kEndTheReport) == Flow::kStopped) {
        return Flow::kStopped;
    }
    if (report.to_printer() && walk.any_printed && report.end_printer_page() == Flow::kStopped) {
        return Flow::kStopped;
    }
    if (settings.pradd == 1) {
        name_address_block();
    } else {
        toolkit::window_write(reports::this_row() + 5, 1, ".");
    }
    date_line();
    toolkit::window_write(reports::this_row(), 23, "Statement of Account");
    statement_account_block(report, walk.cur_acc);
    entry_columns();
    report.count_header(kHeaderLinesWithAddress, HeaderPlace::kBeginsPage);
    report.totals.clear_account();
    return Flow::kGoOn;
}

// Back to the first entry of the account in prev_acc.
void walk_back_to_account_start(StatementsWalk& walk) {
    const AccountsRefs& r = refs();
    while (!table_eof()) {
        walk.cur_acc = field_int(r.entries.book);
        if (table_bof()) return;
        if (walk.cur_acc < walk.prev_acc) {
            table_skip(1);
            return;
        }
        if (table_skip(-1) < 0) return;
    }
}

// The statement of the account in prev_acc: its unreconciled entries.
Flow statement_print(Report& report, StatementsWalk& walk) {
    const AccountsRefs& r = refs();
    walk.cur_acc = walk.prev_acc;
    if (walk.cur_acc > report.settings().to_acc) return report.end();
    if (statement_header(report, walk) == Flow::kStopped) return Flow::kStopped;
    walk.any_printed = true;
    walk.last_account = walk.prev_acc;
    walk_back_to_account_start(walk);
    int position = table_eof() ? kMoveAtEnd : kMoveDone;
    for (; reports::walk_on(position); position = table_skip(1)) {
        walk.cur_acc = field_int(r.entries.book);
        if (walk.cur_acc != walk.prev_acc) break;
        if (field_int(r.entries.reconciled) <= 0) {
            entry_line(report, *walk.line);
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
        }
    }
    report.totals.clear_account();
    return Flow::kGoOn;
}

Flow statements_body(Report& report) {
    const AccountsRefs& r = refs();
    const reports::ReportSettings& settings = report.settings();
    StatementsWalk walk;
    if (!reports::select_ordered(r.entries.table, r.entries.by_book)) return Flow::kGoOn;
    walk.line = &entry_line_plan(report);
    int position = table_top();
    if (settings.from_acc - 1 > 0) position = table_seek_number(settings.from_acc - 1);
    bool ran_off_the_end = true;
    for (; reports::walk_on(position); position = table_skip(1)) {
        walk.cur_acc = field_int(r.entries.book);
        if (walk.cur_acc >= settings.from_acc) {
            if (walk.cur_acc > settings.to_acc + 1) {
                ran_off_the_end = false;
                break;
            }
            const bool first_in_range = !walk.in_range_seen;
            walk.in_range_seen = true;
            const reports::RunningTotals& totals = report.totals;
            if (first_in_range) {
                walk.prev_acc = walk.cur_acc;
                if (statement_print(report, walk) == Flow::kStopped) return Flow::kStopped;
            } else if (walk.cur_acc != walk.prev_acc && totals.acc_recd - totals.acc_paid != 0) {
                if (statement_print(report, walk) == Flow::kStopped) return Flow::kStopped;
            }
            report.totals.add_entry(r.entries);
        }
        walk.prev_acc = walk.cur_acc;
    }
    if (position < 0) ran_off_the_end = false;  // a failed move: nothing to step back from
    const bool already = walk.any_printed && walk.last_account == walk.prev_acc;
    if (!walk.in_range_seen || already) return Flow::kGoOn;
    if (ran_off_the_end) table_skip(-1);
    return statement_print(report, walk);
}

// On the screen every history begins with a prompt; on the printer with pauses every history
// after the first begins a new page. Without pauses histories share pages: the header's lines
// count on the page instead of starting a new count, so that page checks still fall.
Flow history_header(Report& report, int account, bool first_in_range) {
    const reports::ReportSettings& settings = report.settings();
    if (report.to_screen_with_prompts() &&
        report.prompt_key(kPagePrompt, QuitKeys::kEndTheReport) == Flow::kStopped) {
        return Flow::kStopped;
    }
    const bool printer = report.to_printer();
    if (printer && settings.pause == 1 && !first_in_range &&
        report.end_printer_page() == Flow::kStopped) {
        return Flow::kStopped;
    }
    if (settings.pradd == 1) name_address_block();
    date_line();
    toolkit::window_write(reports::this_row(), 23, " Account History   ");
    statement_account_block(report, account);
    entry_columns();
    const int header_lines =
        settings.pradd == 1 ? kHeaderLinesWithAddress : kHistoryHeaderLinesWithoutAddress;
    const bool shares_page = printer && settings.pause == 0;
    report.count_header(header_lines,
                        shares_page ? HeaderPlace::kFollowsOnPage : HeaderPlace::kBeginsPage);
    report.totals.clear_account();
    return Flow::kGoOn;
}

void history_total_line(Report& report) {
    const reports::ReportSettings& settings = report.settings();
    const int row = report.counted_row();
    toolkit::window_write(row, 1, "TOTAL Account Balances");
    toolkit::window_write(row, reports::this_col(), " From Account ");
    toolkit::window_write_int(row, reports::this_col() + 1, static_cast<int16_t>(settings.from_acc),
                              3);
    toolkit::window_write(row, reports::this_col() + 1, "To Account ");
    toolkit::window_write_int(row, reports::this_col() + 1, static_cast<int16_t>(settings.to_acc),
                              3);
    reports::write_money(row, reports::this_col() + 1,
                         report.totals.tot_recd - report.totals.tot_paid);
}

// Without the entries table or its index by account nothing is printed: a total line of 0.00
// would read as the balance of empty books.
Flow history_body(Report& report) {
    const AccountsRefs& r = refs();
    const reports::ReportSettings& settings = report.settings();
    if (!reports::select_ordered(r.entries.table, r.entries.by_book)) return Flow::kGoOn;
    reports::LinePlan& line = entry_line_plan(report);
    bool in_range_seen = false;
    int previous = 0;
    int position = table_top();
    if (settings.from_acc - 1 > 0) position = table_seek_number(settings.from_acc - 1);
    for (; reports::walk_on(position); position = table_skip(1)) {
        const int account = field_int(r.entries.book);
        if (account < settings.from_acc) continue;
        if (account > settings.to_acc) break;
        const bool first_in_range = !in_range_seen;
        in_range_seen = true;
        if (account != previous &&
            history_header(report, account, first_in_range) == Flow::kStopped) {
            return Flow::kStopped;
        }
        entry_line(report, line);
        if (report.page_check() == Flow::kStopped) return Flow::kStopped;
        previous = account;
    }
    if (report.page_check() == Flow::kStopped) return Flow::kStopped;
    history_total_line(report);
    return Flow::kGoOn;
}

}  // namespace

void report_statements() {
    run_accounts_report(reports::kNarrowToRow23, reports::Heading::kNone, &statements_body);
}

void report_account_history() {
    run_accounts_report(reports::kNarrowToRow23, reports::Heading::kNone, &history_body);
}

}  // namespace accounts
