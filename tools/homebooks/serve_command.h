// `homebooks serve [--port N] [DIR...]`: the web view of one or more folders of books, and
// `homebooks chart NAME`: one of its charts as SVG on standard output. Both read the books only,
// as tools/homebooks/web_books.h reads them.
#pragma once

#include <string>
#include <vector>

namespace homebooks {

// The whole command, from its arguments after "serve": prints the address to open, serves
// until SIGINT or SIGTERM, and returns the exit status (0 after a signal; 1 for bad arguments
// or a port that cannot be had, said on standard error).
int run_serve_command(const std::vector<std::string>& args);

// The whole command, from its arguments after "chart": 0 with the SVG on standard output; 1
// for bad arguments or books that need the program's repair; 2 while a program has the books
// open.
int run_chart_command(const std::vector<std::string>& args);

}  // namespace homebooks
