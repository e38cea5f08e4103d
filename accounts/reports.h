// The nine reports of the reports menu. Each runs from its menu item in the shared report frame
// (accounts/report_program.h) and returns to the reports menu, which is then built anew. Each
// group of reports has its own file: report_statements.cc, report_balances.cc,
// report_nominal.cc, report_trial_balance.cc, report_listings.cc.
#pragma once

namespace accounts {

void report_statements();
void report_account_history();
void report_account_balances();
void report_nominal_analysis();
void report_nominal_summary();
void report_by_reference();
void report_names_list();
void report_trial_balance();
void report_selected_balances();

}  // namespace accounts
