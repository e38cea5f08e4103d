// Account Balances: one line per account with its received and paid totals, its balance and,
// for sales and purchase accounts, the RECONCILED? figure; three groups with their totals, then
// the grand totals and the lines that explain the RECONCILED? column.
#include "accounts/report_program.h"
#include "accounts/reports.h"
#include "accounts/start.h"
#include "reports/group_sums.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

using reports::Cents;
using reports::Flow;
using reports::Report;

// The walk over the three groups.
struct BalancesWalk {
    bool first_line = true;  // no account line of the report begun yet
    // The walk's last move, kept from group to group: a failed one ends the walk for good.
    int position = kMoveAtEnd;
    Cents grand_recd = 0;
    Cents grand_paid = 0;
};

// An account's line as it is completed.
struct AccountLine {
    int account = 0;
    Cents rec_diff = 0;  // received less paid of its entries marked reconciled
};

const char* const kBalancesHeading[] = {
    "Account Balances",
    "A/c   DETAILS                 --RECD--  --PAID--   BALANCE  RECONCILED?",
    "---- --------------------     --------- --------- --------- -----------",
};

// A group's heading, counted; the group's sums start from nothing.
Flow balances_heading(Report& report) {
    report.counted_lines(1, kBalancesHeading);
    report.totals.clear();
    return report.page_check();
}

void complete_account_line(const reports::RunningTotals& totals, const AccountLine& line, int row) {
    reports::write_money(row, 30, totals.acc_recd);
    reports::write_money(row, 40, totals.acc_paid);
    reports::write_money(row, 50, totals.acc_recd - totals.acc_paid);
    if (line.account > 99 && line.rec_diff != 0) reports::write_money(row, 62, line.rec_diff);
}

const reports::TotalsBlock kGroupTotals = {
    .rule = {.col = 30, .text = " --------- --------- ---------", .counted = true},
    .cols = {30, 40, 50},
    .amounts_counted = true,
    .closing = {.col = 30, .text = "---------- --------- ---------", .counted = true},
};

const reports::TotalsBlock kGrandTotals = {
    .rule = {.col = 30, .text = "---------- --------- ---------", .counted = true, .rows_down = 2},
    .label = "Grand Totals",
    .cols = {30, 40, 50},
    .amounts_counted = true,
    .closing = {.col = 30, .text = "========== ========= =========", .counted = false},
};

// One group's walk from the current entry up to an account above `highest`.
Flow walk_group(Report& report, BalancesWalk& walk, int highest) {
    const AccountsRefs& r = refs();
    bool line_started = false;
    AccountLine line;
    int& position = walk.position;
    while (reports::walk_on(position)) {
        const int account = field_int(r.entries.book);
        if (account > highest) break;
        if (!line_started) {
            if (walk.first_line) {
                report.uncounted_line(1, "");
                walk.first_line = false;
            }
            account_name_line();
            line_started = true;
        } else if (account != line.account) {
            complete_account_line(report.totals, line, report.counted_this_row());
            report.totals.clear_account();
            line.rec_diff = 0;
            // The new account's name follows at once: the page check falls between lines.
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
            account_name_line();
        }
        add_entry_and_reconciled(report, &line.rec_diff);
        line.account = account;
        position = table_skip(1);
    }
    if (line_started) complete_account_line(report.totals, line, reports::this_row());
    return Flow::kGoOn;
}

// The same from the accounts' sums, taken in the order of their numbers from `next` on.
Flow group_from_sums(Report& report, BalancesWalk& walk, const reports::GroupSums& accounts,
                     size_t& next, int highest) {
    bool line_started = false;
    AccountLine line;
    for (; next < accounts.size() && accounts[next].number <= highest; ++next) {
        const reports::GroupSum& account = accounts[next];
        reports::enter_group(account);
        if (!line_started) {
            if (walk.first_line) {
                report.uncounted_line(1, "");
                walk.first_line = false;
            }
            account_name_line();
            line_started = true;
        } else {
            complete_account_line(report.totals, line, report.counted_this_row());
            report.totals.clear_account();
            line.rec_diff = 0;
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
            account_name_line();
        }
        report.totals.add(account.received, account.paid);
        line.rec_diff += account.reconciled;
        line.account = account.number;
    }
    if (line_started) complete_account_line(report.totals, line, reports::this_row());
    return Flow::kGoOn;
}

constexpr int kGroupHighest[] = {99, 499, 999};

Flow balances_body(Report& report) {
    const AccountsRefs& r = refs();
    BalancesWalk walk;
    // Without the entries table or its index there is nothing to report: the frame only.
    if (!reports::select_ordered(r.entries.table, r.entries.by_book)) return Flow::kGoOn;
    const reports::GroupBy by_account[] = {reports::GroupBy::kBook};
    const auto sums = reports::entry_sums(r.entries, by_account);
    size_t next_account = 0;
    if (!sums) walk.position = table_top();
    for (int highest : kGroupHighest) {
        if (balances_heading(report) == Flow::kStopped) return Flow::kStopped;
        const Flow listed =
            sums ? group_from_sums(report, walk, sums->front(), next_account, highest)
                 : walk_group(report, walk, highest);
        if (listed == Flow::kStopped) return Flow::kStopped;
        // The walk stops at the first entry above the last group.
        if (sums && highest == kGroupHighest[2]) reports::leave_at_number(highest + 1);
        const auto figures =
            reports::report_figures(reports::Side::kReceivedLessPaid, report.totals);
        if (reports::write_totals(report, kGroupTotals, figures) == Flow::kStopped) {
            return Flow::kStopped;
        }
        if (report.to_screen_with_prompts() &&
            report.prompt_key(kContinuePrompt, reports::QuitKeys::kIgnored) == Flow::kStopped) {
            return Flow::kStopped;
        }
        walk.grand_recd += report.totals.tot_recd;
        walk.grand_paid += report.totals.tot_paid;
    }
    const Cents grand[] = {walk.grand_recd, walk.grand_paid, walk.grand_recd - walk.grand_paid};
    if (reports::write_totals(report, kGrandTotals, grand) == Flow::kStopped) return Flow::kStopped;
    report.uncounted_line(1,
                          "The RECONCILED? column shows the difference between reconciled items.");
    report.uncounted_line(1, "If amount is more than 0.00 PRINT ACCOUNT HISTORY on the Account No");
    report.uncounted_line(1,
                          "Find ERROR and reallocate reconciled items from browse entry screens.");
    return Flow::kGoOn;
}

}  // namespace

void report_account_balances() {
    run_accounts_report(reports::kNarrowToRow24, reports::Heading::kDateAndName, &balances_body);
}

}  // namespace accounts
