// Account Balances: one line per account with its received and paid totals, its balance and,
// for sales and purchase accounts, the RECONCILED? figure; three groups with their totals, then
// the grand totals and the lines that explain the RECONCILED? column.
#include "accounts/report_program.h"
#include "accounts/reports.h"
#include "accounts/start.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

using reports::Cents;
using reports::Flow;

struct BalancesRun {
    bool first_line = true;
    // The walk's last move, kept from group to group: a failed one ends the walk for good.
    int position = kMoveAtEnd;
    Cents grand_recd = 0;
    Cents grand_paid = 0;
};

BalancesRun& balances_run() {
    static BalancesRun run;
    return run;
}

Flow balances_heading() {
    reports::counted_line(1, "Account Balances");
    reports::counted_line(
        1, "A/c   DETAILS                 --RECD--  --PAID--   BALANCE  RECONCILED?");
    reports::counted_line(
        1, "---- --------------------     --------- --------- --------- -----------");
    reports::ReportState& s = reports::report_state();
    s.acc_recd = s.acc_paid = s.tot_recd = s.tot_paid = 0;
    return reports::page_check();
}

void complete_account_line() {
    const reports::ReportState& s = reports::report_state();
    int row = reports::this_row();
    reports::write_money(row, 30, s.acc_recd);
    reports::write_money(row, 40, s.acc_paid);
    reports::write_money(row, 50, s.acc_recd - s.acc_paid);
    if (s.prev_acc > 99 && s.rec_diff != 0) reports::write_money(row, 62, s.rec_diff);
}

void write_group_totals() {
    reports::ReportState& s = reports::report_state();
    toolkit::window_write(reports::next_row(), 30, " --------- --------- ---------");
    ++s.line_count;
    int row = reports::next_row();
    toolkit::window_write(row, 1, "Totals");
    ++s.line_count;
    reports::write_money(row, 30, s.tot_recd);
    reports::write_money(row, 40, s.tot_paid);
    reports::write_money(row, 50, s.tot_recd - s.tot_paid);
    ++s.line_count;
    toolkit::window_write(reports::next_row(), 30, "---------- --------- ---------");
    ++s.line_count;
}

// One group's walk from the current entry up to an account above `highest`.
Flow walk_group(int highest) {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    BalancesRun& run = balances_run();
    bool line_started = false;
    int& position = run.position;
    while (reports::walk_on(position)) {
        s.cur_acc = field_int(r.entries.book);
        if (s.cur_acc > highest) break;
        if (!line_started) {
            if (run.first_line) {
                toolkit::window_write(reports::next_row(), 1, "");
                run.first_line = false;
            }
            account_name_line();
            s.rec_diff = 0;
            line_started = true;
        } else if (s.cur_acc != s.prev_acc) {
            complete_account_line();
            ++s.line_count;
            s.acc_recd = s.acc_paid = s.rec_diff = 0;
            // The new account's name follows at once: the page check falls between lines.
            if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
            account_name_line();
        }
        Cents recd = reports::stored_cents(r.entries.received);
        Cents paid = reports::stored_cents(r.entries.paid);
        reports::totals_add(recd, paid);
        if (field_int(r.entries.reconciled) != 0) s.rec_diff += recd - paid;
        s.prev_acc = s.cur_acc;
        position = table_skip(1);
    }
    if (line_started) complete_account_line();
    return Flow::kGoOn;
}

Flow balances_body() {
    const AccountsRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    BalancesRun& run = balances_run();
    // Without the entries table or its index there is nothing to report: the frame only.
    if (!reports::select_ordered(r.entries.table, r.entries.by_book)) return Flow::kGoOn;
    run.position = table_top();
    for (int highest : {99, 499, 999}) {
        if (balances_heading() == Flow::kStopped) return Flow::kStopped;
        if (walk_group(highest) == Flow::kStopped) return Flow::kStopped;
        write_group_totals();
        if (reports::to_screen_with_prompts() &&
            reports::prompt_key("Press a key to continue", false) == Flow::kStopped) {
            return Flow::kStopped;
        }
        run.grand_recd += s.tot_recd;
        run.grand_paid += s.tot_paid;
    }
    toolkit::window_write(reports::this_row() + 2, 30, "---------- --------- ---------");
    ++s.line_count;
    int row = reports::next_row();
    toolkit::window_write(row, 1, "Grand Totals");
    ++s.line_count;
    reports::write_money(row, 30, run.grand_recd);
    reports::write_money(row, 40, run.grand_paid);
    reports::write_money(row, 50, run.grand_recd - run.grand_paid);
    ++s.line_count;
    toolkit::window_write(reports::next_row(), 30, "========== ========= =========");
    toolkit::window_write(reports::next_row(), 1,
                          "The RECONCILED? column shows the difference between reconciled items.");
    toolkit::window_write(reports::next_row(), 1,
                          "If amount is more than 0.00 PRINT ACCOUNT HISTORY on the Account No");
    toolkit::window_write(reports::next_row(), 1,
                          "Find ERROR and reallocate reconciled items from browse entry screens.");
    return Flow::kGoOn;
}

}  // namespace

void report_account_balances() {
    reports::reset_report_state();
    reports::report_state().rec_diff = 0;
    balances_run() = BalancesRun{};
    run_accounts_report({1, 0, 24, 79}, true, &balances_body);
}

}  // namespace accounts
