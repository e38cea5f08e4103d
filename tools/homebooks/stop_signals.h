// The signals that ask a command of homebooks to stop (SIGINT, SIGTERM, SIGHUP) while it adds to
// the books, and the exit status that says which one stopped it: 128 + the signal's number
// (130, 143, 129), as a shell reports a process a signal ended.
//
// A command that writes (import, init) catches them first thing. Until it first asks whether to
// stop, nothing of the books is being written by it, and a signal ends the process at once with
// one line ("homebooks: stopped by SIGINT: nothing imported"). From its first question on, a
// signal is only noted: the writing asks between its steps, takes back what it has done and
// returns, and the command ends with the line and the status (stopped_line, stopped_status). A
// signal noted after the work was committed changes nothing: the command ends as it would have.
//
// A SIGHUP that is ignored when the command starts (nohup) stays ignored.
#pragma once

#include <string>

namespace homebooks {

// Installs the handlers; what_is_lost ends the line ("nothing imported"), a text that outlives
// the command.
void catch_stop_signals(const char* what_is_lost);

// True once a stop signal has come; from the first call on, a signal is only noted. Safe to pass
// as the table layer's BatchStop.
bool stop_requested();

// The signal that came (0 for none), the line that says so ("homebooks: stopped by SIGTERM:
// nothing imported", no line end) and the exit status (128 + the signal).
int stop_signal();
std::string stopped_line();
int stopped_status();

// Puts the signals' actions back as they were before catch_stop_signals and forgets a signal
// noted (for tests that run commands in their own process).
void release_stop_signals();

}  // namespace homebooks
