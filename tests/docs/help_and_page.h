// What `homebooks --help`, `homebooks report --help` and the manual page homebooks(1) say the
// tool's commands, options and reports are, each read from its own text, and the sentences that
// say where the two disagree.
//
// The help: the entries under "commands:", each starting on a line indented by two spaces; the
// first word names the command (or, starting with "--", an option in place of a command such as
// --help), and every "--word" in the entry is an option of that command. The report help: under
// "reports:", a line "  PROGRAM:" and then one line a report, indented by four, its name first.
//
// The page (man(7) source): SYNOPSIS lines ".B homebooks COMMAND ..."; under COMMANDS one
// subsection (.SS) per command, headed by its name, naming every option of the command; OPTIONS,
// the options in place of a command; under REPORTS one subsection per program, each report a
// ".TP" entry whose tag is ".B NAME".
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace docs_tests {

using OptionsByCommand = std::map<std::string, std::set<std::string>>;
using ReportsByProgram = std::map<std::string, std::set<std::string>>;

struct HelpListing {
    OptionsByCommand commands;      // "init" -> {"--demo", "--entries", "--seed"}
    std::set<std::string> options;  // "--help", "--version"
};

struct PageListing {
    std::set<std::string> synopsis;  // the word after "homebooks" on each SYNOPSIS line
    OptionsByCommand commands;       // COMMANDS: the options each subsection names
    std::set<std::string> options;   // the options OPTIONS names
    ReportsByProgram reports;        // REPORTS
    std::map<std::string, std::set<std::string>> options_by_section;  // every section's options
};

// Every "--word" of the text (a word of lower-case letters, digits and dashes), in order.
std::vector<std::string> long_options(const std::string& text);
// A line of man(7) source as text: font changes, "\%" and "\&" taken out, "\-" made "-".
std::string roff_text(const std::string& line);

HelpListing read_help(const std::string& help);
ReportsByProgram read_report_help(const std::string& report_help);
PageListing read_page(const std::vector<std::string>& lines);

// One sentence for each command, option or report that one side lists and the other does not,
// saying which, on which side, and where in docs/homebooks.1 it belongs. None when they agree.
std::vector<std::string> disagreements(const HelpListing& help, const ReportsByProgram& reports,
                                       const PageListing& page);

}  // namespace docs_tests
