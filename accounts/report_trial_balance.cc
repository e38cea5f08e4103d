// Trial Balance (every nominal account's balance, then the bank/cash, sales and purchase
// balances of the accounts, debits and credits totalled) and Selected Account Balances (the
// accounts of the report range with their balance and RECONCILED? figure).
#include "accounts/report_program.h"
#include "accounts/reports.h"
#include "accounts/start.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

using reports::Cents;
using reports::counted_line;
using reports::Flow;

reports::DebitCredit& sides() {
    static reports::DebitCredit totals;
    return totals;
}

// Every nominal account's line, paid over received a debit, received over paid a credit; the
// last line is counted and the page checked as every other.
Flow nominal_part() {
    const reports::GroupLines lines =
        nominal_lines(reports::LineEnd::kDebitOrCredit, {26, 36, 0}, &sides());
    reports::GroupLinesResult walked = reports::group_lines(lines);
    if (!walked.walked) return Flow::kGoOn;
    if (walked.flow == Flow::kStopped) return Flow::kStopped;
    ++reports::report_state().line_count;
    return reports::page_check();
}

struct GroupBalances {
    Cents bank = 0, sales = 0, purchase = 0;
};

// The ranges are tested in this order, so account 500 counts as sales here.
GroupBalances account_groups() {
    const AccountsRefs& r = refs();
    GroupBalances groups;
    if (!reports::select_ordered(r.entries.table, r.entries.by_book)) return groups;
    for (int position = table_top(); reports::walk_on(position); position = table_skip(1)) {
        int account = field_int(r.entries.book);
        Cents balance =
            reports::stored_cents(r.entries.received) - reports::stored_cents(r.entries.paid);
        if (account >= 0 && account <= 99) {
            groups.bank += balance;
        } else if (account >= 100 && account <= 500) {
            groups.sales += balance;
        } else if (account >= 501 && account <= 1000) {
            groups.purchase += balance;
        }
    }
    return groups;
}

Flow group_line(const char* label, int col, Cents amount) {
    int row = reports::next_row();
    toolkit::window_write(row, 1, label);
    reports::write_money(row, col, amount);
    ++reports::report_state().line_count;
    return reports::page_check();
}

Flow trial_balance_body() {
    const AccountsRefs& r = refs();
    // Without the entries table or its indexes there is nothing to report: the frame only.
    if (r.entries.table < 0 || r.entries.by_book < 0 || r.entries.by_nominal < 0)
        return Flow::kGoOn;
    counted_line(1, "TRIAL BALANCE ");
    counted_line(1, "NLNO DETAILS              ---dr---  ---cr---  ");
    counted_line(1, "---- ---------------      --------- --------- ");
    counted_line(1, "");
    if (nominal_part() == Flow::kStopped) return Flow::kStopped;
    toolkit::window_write(reports::this_row() + 2, 1, "Account Balances");
    GroupBalances groups = account_groups();
    reports::DebitCredit& totals = sides();
    if (groups.bank > 0) {
        totals.debit += groups.bank;
        if (group_line("Bank/Cash A/cs 0-99", 26, groups.bank) == Flow::kStopped) {
            return Flow::kStopped;
        }
    } else if (groups.bank < 0) {
        totals.credit += -groups.bank;
        if (group_line("Bank/Cash A/cs 0-99", 36, -groups.bank) == Flow::kStopped) {
            return Flow::kStopped;
        }
    }
    totals.debit += groups.sales;
    if (group_line("Sales A/cs 101-499", 26, groups.sales) == Flow::kStopped) {
        return Flow::kStopped;
    }
    totals.credit += -groups.purchase;
    if (group_line("Purchase A/cs 501-999", 36, -groups.purchase) == Flow::kStopped) {
        return Flow::kStopped;
    }
    counted_line(26, " --------- --------- ");
    int row = reports::next_row();
    counted_line(1, "Totals");
    reports::write_money(row, 26, totals.debit);
    reports::write_money(row, 36, totals.credit);
    if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
    toolkit::window_write(reports::next_row(), 26, " ========= ========= ");
    return Flow::kGoOn;
}

// An account's line: paid over received is a credit, received over paid a debit.
void complete_account_line() {
    reports::ReportState& s = reports::report_state();
    int row = reports::this_row();
    if (s.acc_paid - s.acc_recd > 0) {
        reports::write_money(row, 36, s.acc_paid - s.acc_recd);
        sides().credit += s.acc_paid - s.acc_recd;
    } else if (s.acc_recd - s.acc_paid > 0) {
        reports::write_money(row, 26, s.acc_recd - s.acc_paid);
        sides().debit += s.acc_recd - s.acc_paid;
    }
    if (s.prev_acc > 99 && s.rec_diff != 0) reports::write_money(row, 62, s.rec_diff);
    s.acc_recd = s.acc_paid = 0;
}

Flow selected_walk() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    const reports::ReportSettings& settings = reports::report_settings();
    int position = table_top();
    if (settings.from_acc - 1 > 0) position = table_seek_number(settings.from_acc - 1);
    for (; reports::walk_on(position); position = table_skip(1)) {
        s.cur_acc = field_int(r.entries.book);
        if (s.cur_acc < settings.from_acc) {
            s.prev_acc = s.cur_acc;
            continue;
        }
        if (s.cur_acc > settings.to_acc) break;
        reports::first_count_raise();
        if (s.first_count == 1) {
            account_name_line();
        } else if (s.cur_acc != s.prev_acc) {
            ++s.line_count;
            complete_account_line();
            if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
            s.rec_diff = 0;
            account_name_line();
        }
        Cents recd = reports::stored_cents(r.entries.received);
        Cents paid = reports::stored_cents(r.entries.paid);
        reports::totals_add(recd, paid);
        if (field_int(r.entries.reconciled) != 0) s.rec_diff += recd - paid;
        s.prev_acc = s.cur_acc;
    }
    // With no account in range the line completed is empty (nothing to write), but it is still
    // counted and checked, as after any account's line.
    complete_account_line();
    ++s.line_count;
    return reports::page_check();
}

Flow selected_balances_body() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    const reports::ReportSettings& settings = reports::report_settings();
    int row = reports::next_row();
    counted_line(1, "SELECTED ACCOUNT BALANCES ");
    toolkit::window_write(row, 30, "From Account ");
    toolkit::window_write_int(row, reports::this_col(), static_cast<int16_t>(settings.from_acc), 3);
    ++s.line_count;
    toolkit::window_write(row, 50, "To Account ");
    toolkit::window_write_int(row, reports::this_col(), static_cast<int16_t>(settings.to_acc), 3);
    counted_line(1, "A/C   DETAILS              ---dr---  ---cr--- RECONCILED? ");
    counted_line(1, "---- ---------------      --------- --------- -----------");
    if (reports::select_ordered(r.entries.table, r.entries.by_book) &&
        selected_walk() == Flow::kStopped) {
        return Flow::kStopped;
    }
    counted_line(26, " --------- --------- ");
    row = reports::next_row();
    counted_line(1, "Totals");
    reports::write_money(row, 26, sides().debit);
    reports::write_money(row, reports::this_col(), sides().credit);
    toolkit::window_write(reports::next_row(), 26, " ========= ========= ");
    return Flow::kGoOn;
}

void reset_for_report() {
    reports::reset_report_state();
    sides() = reports::DebitCredit{};
}

}  // namespace

void report_trial_balance() {
    reset_for_report();
    run_accounts_report({1, 0, 24, 79}, true, &trial_balance_body);
}

void report_selected_balances() {
    reset_for_report();
    reports::report_state().rec_diff = 0;
    run_accounts_report({1, 0, 24, 79}, true, &selected_balances_body);
}

}  // namespace accounts
