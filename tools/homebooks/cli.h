// The homebooks tool's commands, callable from tests without a process.
#pragma once

namespace homebooks {

// Runs the tool with the command line (argv[0] being the program name); returns the exit code.
int run_cli(int argc, char** argv);

}  // namespace homebooks
