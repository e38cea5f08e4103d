// The printer job of the report running, for the frame and the report (internal to reports/).
// A report line is a dozen small writes (blanks up to a column, then a field), and each write to
// the printer job costs a locked stdio call: while a report prints, its printer bytes collect in
// a buffer and go on to the writer in place before (the job, or a test's capture) a block at a
// time, and before anything asks the user or the job ends.
#pragma once

#include <string>

namespace reports {

// Puts the buffer before the writer in place (once per report; again changes nothing).
void printer_job_begin();
// Sends what was buffered on and flushes the DOS handles: before the user is asked anything.
void printer_job_send();
// Sends what is left, puts the writer in place before back and ends the printer job; false when
// the job failed.
bool printer_job_end();
// While the printer's bytes collect in the buffer (the buffer is the writer in place), the
// buffer, for a line laid out straight into it with toolkit::window_stream_bytes; null
// otherwise. printer_job_gathered() after each such line sends a full block on.
std::string* printer_job_buffer();
void printer_job_gathered();

}  // namespace reports
