// The eight reports of the cashbook's reports menu. Each runs in the shared report frame
// (cashbook/report_program.h) and returns to the reports menu, which is then built anew. Each
// group of reports has its own file: report_by_number.cc (the analysis by cashbook number and
// the outstanding items), report_summaries.cc (the cashbook summary and the nominal ledger
// analysis and summary), report_trial_balance.cc, report_listings.cc (transactions by
// reference and the names list).
#pragma once

namespace cashbook {

void report_by_number();
void report_outstanding();
void report_cashbook_summary();
void report_nominal_analysis();
void report_nominal_summary();
void report_by_reference();
void report_trial_balance();
void report_names_list();

}  // namespace cashbook
