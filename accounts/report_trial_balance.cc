// Trial Balance (every nominal account's balance, then the bank/cash, sales and purchase
// balances of the accounts, debits and credits totalled) and Selected Account Balances (the
// accounts of the report range with their balance and RECONCILED? figure).
#include <algorithm>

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

// Every nominal account's line, paid over received a debit, received over paid a credit; the
// last line is counted and the page checked as every other. The sums are the nominal accounts'
// when a pass found them, else they are walked.
Flow nominal_part(Report& report, reports::DebitCredit& sides, const reports::GroupSums* sums) {
    reports::GroupLines lines = nominal_lines(reports::LineEnd::kDebitOrCredit, {26, 36, 0}, &sides,
                                              reports::LastLine::kCounted);
    lines.sums = sums;
    reports::GroupLinesResult walked = reports::group_lines(report, lines);
    if (!walked.walked) return Flow::kGoOn;
    if (walked.flow == Flow::kStopped) return Flow::kStopped;
    return report.page_check();
}

struct GroupBalances {
    // Each balance is received less paid, so a positive figure is a debit and a negative one a
    // credit.
    Cents bank = 0, sales = 0, purchase = 0;
};

// The ranges are tested in this order, so account 500 counts as sales here.
void add_to_group(GroupBalances& groups, int account, Cents balance) {
    if (account >= 0 && account <= 99) {
        groups.bank += balance;
    } else if (account >= 100 && account <= 500) {
        groups.sales += balance;
    } else if (account >= 501 && account <= 1000) {
        groups.purchase += balance;
    }
}

// From the accounts' sums when a pass found them, else by a walk over every entry.
GroupBalances account_groups(const reports::GroupSums* sums) {
    const AccountsRefs& r = refs();
    GroupBalances groups;
    if (!reports::select_ordered(r.entries.table, r.entries.by_book)) return groups;
    if (sums != nullptr) {
        for (const reports::GroupSum& account : *sums) {
            add_to_group(groups, account.number, account.received - account.paid);
        }
        reports::leave_after_every_group();
        return groups;
    }
    for (int position = table_top(); reports::walk_on(position); position = table_skip(1)) {
        add_to_group(
            groups, field_int(r.entries.book),
            reports::stored_cents(r.entries.received) - reports::stored_cents(r.entries.paid));
    }
    return groups;
}

Flow group_line(Report& report, const char* label, int col, Cents amount) {
    const int row = report.counted_row();
    toolkit::window_write(row, 1, label);
    reports::write_money(row, col, amount);
    return report.page_check();
}

// The title, the column headings and an empty row above the first nominal line.
const char* const kTrialBalanceHeading[] = {
    "TRIAL BALANCE ",
    "NLNO DETAILS              ---dr---  ---cr---  ",
    "---- ---------------      --------- --------- ",
    "",
};

Flow trial_balance_body(Report& report) {
    const AccountsRefs& r = refs();
    // Without the entries table or its indexes there is nothing to report: the frame only.
    if (!reports::grouped_entries_open(r.entries)) return Flow::kGoOn;
    reports::DebitCredit totals;
    report.counted_lines(1, kTrialBalanceHeading);
    // Both walks' sums from one pass where it stands for them.
    const reports::GroupBy groupings[] = {reports::GroupBy::kNominal, reports::GroupBy::kBook};
    const auto sums = reports::entry_sums(r.entries, groupings);
    if (nominal_part(report, totals, sums ? &(*sums)[0] : nullptr) == Flow::kStopped) {
        return Flow::kStopped;
    }
    toolkit::window_write(reports::this_row() + 2, 1, "Account Balances");
    GroupBalances groups = account_groups(sums ? &(*sums)[1] : nullptr);
    if (groups.bank > 0) {
        totals.debit += groups.bank;
        if (group_line(report, "Bank/Cash A/cs 0-99", 26, groups.bank) == Flow::kStopped) {
            return Flow::kStopped;
        }
    } else if (groups.bank < 0) {
        totals.credit += -groups.bank;
        if (group_line(report, "Bank/Cash A/cs 0-99", 36, -groups.bank) == Flow::kStopped) {
            return Flow::kStopped;
        }
    }
    totals.debit += groups.sales;
    if (group_line(report, "Sales A/cs 101-499", 26, groups.sales) == Flow::kStopped) {
        return Flow::kStopped;
    }
    totals.credit += -groups.purchase;
    if (group_line(report, "Purchase A/cs 501-999", 36, -groups.purchase) == Flow::kStopped) {
        return Flow::kStopped;
    }
    const Cents figures[] = {totals.debit, totals.credit};
    // The page is checked once more before the closing rule.
    reports::TotalsBlock block = reports::debit_credit_totals(26);
    block.page_check_before_closing = true;
    return reports::write_totals(report, block, figures);
}

// An account of the selected balances as its line is completed.
struct AccountLine {
    int account = 0;
    Cents rec_diff = 0;  // received less paid of its entries marked reconciled
};

// An account's line: paid over received is a credit, received over paid a debit.
void complete_account_line(Report& report, reports::DebitCredit& sides, const AccountLine& line,
                           int row) {
    reports::RunningTotals& totals = report.totals;
    if (totals.acc_paid - totals.acc_recd > 0) {
        reports::write_money(row, 36, totals.acc_paid - totals.acc_recd);
        sides.credit += totals.acc_paid - totals.acc_recd;
    } else if (totals.acc_recd - totals.acc_paid > 0) {
        reports::write_money(row, 26, totals.acc_recd - totals.acc_paid);
        sides.debit += totals.acc_recd - totals.acc_paid;
    }
    if (line.account > 99 && line.rec_diff != 0) reports::write_money(row, 62, line.rec_diff);
    totals.clear_account();
}

// The same from the accounts' sums: the accounts of the range in the order of their numbers, as
// the walk meets them from the seek of from - 1 (or the first entry) to the first above the range.
Flow selected_from_sums(Report& report, reports::DebitCredit& sides,
                        const reports::GroupSums& accounts) {
    const reports::ReportSettings& settings = report.settings();
    bool in_range_seen = false;
    AccountLine line;
    for (const reports::GroupSum& account : accounts) {
        if (account.number < settings.from_acc) continue;
        if (account.number > settings.to_acc) break;
        reports::enter_group(account);
        if (!in_range_seen) {
            in_range_seen = true;
            account_name_line();
        } else {
            complete_account_line(report, sides, line, report.counted_this_row());
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
            line.rec_diff = 0;
            account_name_line();
        }
        report.totals.add(account.received, account.paid);
        line.rec_diff += account.reconciled;
        line.account = account.number;
    }
    const int seek_start = settings.from_acc - 1 > 0 ? settings.from_acc - 1 : settings.to_acc + 1;
    reports::leave_at_number(std::max(settings.to_acc + 1, seek_start));
    complete_account_line(report, sides, line, report.counted_this_row());
    return report.page_check();
}

Flow selected_walk(Report& report, reports::DebitCredit& sides) {
    const AccountsRefs& r = refs();
    const reports::ReportSettings& settings = report.settings();
    bool in_range_seen = false;
    AccountLine line;  // the account walked before the current entry, and its figure
    int position = table_top();
    if (settings.from_acc - 1 > 0) position = table_seek_number(settings.from_acc - 1);
    for (; reports::walk_on(position); position = table_skip(1)) {
        const int account = field_int(r.entries.book);
        if (account < settings.from_acc) {
            line.account = account;
            continue;
        }
        if (account > settings.to_acc) break;
        const bool first_in_range = !in_range_seen;
        in_range_seen = true;
        if (first_in_range) {
            account_name_line();
        } else if (account != line.account) {
            complete_account_line(report, sides, line, report.counted_this_row());
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
            line.rec_diff = 0;
            account_name_line();
        }
        add_entry_and_reconciled(report, &line.rec_diff);
        line.account = account;
    }
    // With no account in range the line completed is empty (nothing to write), but it is still
    // counted and checked, as after any account's line.
    complete_account_line(report, sides, line, report.counted_this_row());
    return report.page_check();
}

// The column headings under the title and range.
const char* const kSelectedHeading[] = {
    "A/C   DETAILS              ---dr---  ---cr--- RECONCILED? ",
    "---- ---------------      --------- --------- -----------",
};

// Without the entries table or its index by account the body is left out, title and totals too:
// totals of 0.00 would read as the balances of empty books.
Flow selected_balances_body(Report& report) {
    const AccountsRefs& r = refs();
    const reports::ReportSettings& settings = report.settings();
    if (!reports::select_ordered(r.entries.table, r.entries.by_book)) return Flow::kGoOn;
    reports::DebitCredit sides;
    report.counted_line(1, "SELECTED ACCOUNT BALANCES ");
    // The range on the same row counts as a line of its own.
    const int row = report.counted_this_row();
    toolkit::window_write(row, 30, "From Account ");
    toolkit::window_write_int(row, reports::this_col(), static_cast<int16_t>(settings.from_acc), 3);
    toolkit::window_write(row, 50, "To Account ");
    toolkit::window_write_int(row, reports::this_col(), static_cast<int16_t>(settings.to_acc), 3);
    report.counted_lines(1, kSelectedHeading);
    const reports::GroupBy by_account[] = {reports::GroupBy::kBook};
    const auto sums = reports::entry_sums(r.entries, by_account);
    const Flow walked =
        sums ? selected_from_sums(report, sides, sums->front()) : selected_walk(report, sides);
    if (walked == Flow::kStopped) return Flow::kStopped;
    const Cents figures[] = {sides.debit, sides.credit};
    return reports::write_totals(report, reports::debit_credit_totals(26), figures);
}

}  // namespace

void report_trial_balance() {
    run_accounts_report(reports::kNarrowToRow24, reports::Heading::kDateAndName,
                        &trial_balance_body);
}

void report_selected_balances() {
    run_accounts_report(reports::kNarrowToRow24, reports::Heading::kDateAndName,
                        &selected_balances_body);
}

}  // namespace accounts
