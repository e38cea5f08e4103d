// The printer job of the report running, for the frame and the report (internal to reports/).
// A report line is a dozen small writes (blanks up to a column, then a field), and each write to
// the printer job costs a locked stdio call: while a report prints, its printer bytes collect in
// a buffer and go on to the writer in place before (the job, or a test's capture) a block at a
// time, and before anything asks the user or the job ends.
#pragma once

namespace reports {

// Puts the buffer before the writer in place (once per report; again changes nothing).
void printer_job_begin();
// Sends what was buffered on and flushes the DOS handles: before the user is asked anything.
void printer_job_send();
// Sends what is left, puts the writer in place before back and ends the printer job; false when
// the job failed.
bool printer_job_end();

}  // namespace reports
