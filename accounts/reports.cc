// The reports of the reports menu that are not built yet: each returns at once, and the reports
// menu is shown again. The others each have their own file (report_*.cc).
#include "accounts/reports.h"

namespace accounts {

void report_by_reference() {}
void report_names_list() {}

}  // namespace accounts
