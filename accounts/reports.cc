// The reports of the reports menu. They are not built yet: each returns at once, and the
// reports menu is shown again.
#include "accounts/reports.h"

namespace accounts {

void report_statements() {}
void report_account_history() {}
void report_account_balances() {}
void report_nominal_analysis() {}
void report_nominal_summary() {}
void report_by_reference() {}
void report_names_list() {}
void report_trial_balance() {}
void report_selected_balances() {}

}  // namespace accounts
