/*
 * Turns the tool's help texts and its manual page into sets of names, then compares the sets and
 * writes a sentence for each difference. The readers go line by line and remember which heading
 * they are under; option names are picked out by long_options, and page text first goes through
 * roff_text so that escaped dashes match the plain ones in the help. The comparisons rest on
 * each_missing, a one-way difference that is called once in each direction where both matter.
 * Since the names sit in ordered sets and maps, the sentences come out in the same order on every
 * run.
 */
#include <cctype>
#include <sstream>

#include "docs/help_and_page.h"
#include "support/files.h"

namespace docs_tests {

namespace {

// Used only as wording in the sentences; nothing here opens it. As a plain char array it cannot be
// added to a string literal, so some sentences wrap it in std::string first.
const char kPage[] = "docs/homebooks.1";

// The casts matter because passing a negative char to the character tests is undefined. The dash
// belongs to a word, so --dry-run is read whole, while a capital, a comma or a bracket ends it.
bool option_char(char c) {
    return std::islower(static_cast<unsigned char>(c)) ||
           std::isdigit(static_cast<unsigned char>(c)) || c == '-';
}

// Leading blanks are skipped, so indented help lines can be passed as they are. A blank text gives
// an empty word.
std::string first_word(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word;
}

// Searching backwards from position 0 can match only at the start, so the rest of the line is not
// scanned.
bool starts_with(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The argument of a request line (".SH NAME" -> "NAME"), without the quotes around it.
std::string request_argument(const std::string& line) {
    // The request name ends at the first blank; a request without one has no argument and gives an
    // empty string.
    size_t blank = line.find(' ');
    if (blank == std::string::npos) return "";
    std::string argument = roff_text(line.substr(blank + 1));
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // For "SEE ALSO" in quotes, ten characters, the eight between them are kept.
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        argument = argument.substr(1, argument.size() - 2);
    return argument;
}

void add_options(const std::string& text, std::set<std::string>* options) {
    for (const std::string& option : long_options(text)) options->insert(option);
}

std::string quoted(const std::string& word) {
    return "\"" + word + "\"";
}

// The words are joined in the set's order with single blanks: --demo and --seed give "--demo
// --seed".
std::string joined(const std::set<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The sentences for the words `ours` has that `theirs` lacks, each made by `say`.
template <typename Say>
void each_missing(const std::set<std::string>& ours, const std::set<std::string>& theirs,
                  std::vector<std::string>* out, Say say) {
    // Looks one way only: words that theirs has and ours lacks are passed over, so a full
    // comparison needs a second call with the sets swapped.
    for (const std::string& word : ours) {
        if (!theirs.count(word)) out->push_back(say(word));
    }
}

void compare_commands(const HelpListing& help, const PageListing& page,
                      std::vector<std::string>* out) {
    for (const auto& [command, options] : help.commands) {
        auto found = page.commands.find(command);
        if (found == page.commands.end()) {
            // With no section there is nothing to compare options against, so one sentence names
            // the command with all its options instead of one for each option.
            out->push_back("homebooks --help lists the command " + quoted(command) +
                           ", which homebooks(1) has no section for: add \".SS " + command +
                           "\" under COMMANDS in " + kPage +
                           (options.empty() ? "" : ", naming " + joined(options)));
            continue;
        }
        const std::string section = "(\".SS " + command + "\" under COMMANDS in " + kPage + ")";
        each_missing(options, found->second, out, [&](const std::string& option) {
            return "homebooks --help lists the option " + option + " of " + quoted(command) +
                   ", which its section of homebooks(1) " + section + " does not name";
        });
        // The same two sets swapped: options that the page still names and the help no longer
        // lists.
        each_missing(found->second, options, out, [&](const std::string& option) {
            return "homebooks(1) names the option " + option + " in its section of " +
                   quoted(command) + " " + section + ", which homebooks --help does not list for " +
                   quoted(command);
        });
    }
    // Commands on both sides were dealt with above; this pass adds only those the page alone has,
    // and their options get no sentences of their own.
    for (const auto& [command, options] : page.commands) {
        if (help.commands.count(command)) continue;
        out->push_back("homebooks(1) has a section for the command " + quoted(command) +
                       " (\".SS " + command + "\" under COMMANDS in " + kPage +
                       "), which homebooks --help does not list");
    }
}

void compare_options(const HelpListing& help, const PageListing& page,
                     std::vector<std::string>* out) {
    each_missing(help.options, page.options, out, [](const std::string& option) {
        return "homebooks --help lists the option " + option +
               ", which OPTIONS of homebooks(1) does not name (add a \".TP\" entry under "
               "\".SH OPTIONS\" in " +
               std::string(kPage) + ")";
    });
    each_missing(page.options, help.options, out, [](const std::string& option) {
        return "homebooks(1) names the option " + option +
               " under OPTIONS, which homebooks --help does not list as an option of its own";
    });
}

void compare_synopsis(const HelpListing& help, const PageListing& page,
                      std::vector<std::string>* out) {
    // A SYNOPSIS line shows a command or an option such as --version in the same place, so both
    // kinds go into one set before comparing.
    std::set<std::string> listed = help.options;
    for (const auto& entry : help.commands) listed.insert(entry.first);
    each_missing(listed, page.synopsis, out, [](const std::string& word) {
        return "homebooks --help lists " + quoted(word) +
               ", which SYNOPSIS of homebooks(1) does not show (add \".B homebooks " + word +
               "\" there in " + kPage + ")";
    });
    each_missing(page.synopsis, listed, out, [](const std::string& word) {
        return "SYNOPSIS of homebooks(1) shows \"homebooks " + word +
               "\", which homebooks --help does not list";
    });
}

void compare_reports(const ReportsByProgram& reports, const PageListing& page,
                     std::vector<std::string>* out) {
    // Stands in for the reports of a program that one side lacks. It has to outlive the references
    // bound to it below, and being const lets both arms of each choice give a reference without a
    // copy.
    const std::set<std::string> none;
    std::set<std::string> programs;
    for (const auto& entry : reports) programs.insert(entry.first);
    for (const auto& entry : page.reports) programs.insert(entry.first);
    // Going through the programs of both sides catches one that only a single side knows: each of
    // its reports is then missing from the empty set. A program with no reports on either side
    // gives no sentence.
    for (const std::string& program : programs) {
        auto listed = reports.find(program);
        auto named = page.reports.find(program);
        const std::set<std::string>& help_names = listed == reports.end() ? none : listed->second;
        const std::set<std::string>& page_names =
            named == page.reports.end() ? none : named->second;
        const std::string section =
            "(\".SS " + program + "\" under REPORTS in " + std::string(kPage) + ")";
        each_missing(help_names, page_names, out, [&](const std::string& name) {
            return "homebooks report --help lists the report " + quoted(name) + " of " + program +
                   ", which homebooks(1) does not name " + section;
        });
        each_missing(page_names, help_names, out, [&](const std::string& name) {
            return "homebooks(1) names the report " + quoted(name) + " of " + program + " " +
                   section + ", which homebooks report --help does not list";
        });
    }
}

// Options named anywhere in the page that the help lists for no command at all (an example or
// a description left behind when an option went).
void compare_everywhere(const HelpListing& help, const PageListing& page,
                        std::vector<std::string>* out) {
    // Options of all commands are pooled, so this check is looser than the one by command: --seed
    // may appear in any other section as long as some command lists it.
    std::set<std::string> known = help.options;
    for (const auto& entry : help.commands) known.insert(entry.second.begin(), entry.second.end());
    for (const auto& [section, options] : page.options_by_section) {
        if (section == "COMMANDS" || section == "OPTIONS") continue;  // compared one by one
        each_missing(options, known, out, [&](const std::string& option) {
            return "homebooks(1) names the option " + option + " in " + section +
                   ", which homebooks --help lists for no command";
        });
    }
}

}  // namespace

// Finds each "--" and extends it over the option characters that follow. In "--dry-run, --rules"
// the first word ends at 9, and the search goes on from there to find the second at 11. Repeats
// are kept; add_options drops them by using a set.
std::vector<std::string> long_options(const std::string& text) {
    std::vector<std::string> options;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        // A "--" straight after an option character lies inside a longer word, as in "a--b", and
        // does not start an option.
        bool word_start = at == 0 || !option_char(text[at - 1]);
        size_t end = at + 2;
        // A bare "--", or one followed by a further dash or punctuation, is passed over; the loop
        // then moves on two characters.
        if (!word_start || end >= text.size() ||
            !std::isalnum(static_cast<unsigned char>(text[end])))
            continue;
        while (end < text.size() && option_char(text[end])) ++end;
        options.push_back(text.substr(at, end - at));
        // The loop adds 2 before its next search, so stepping back by 2 resumes exactly at the end
        // of this word.
        at = end - 2;
    }
    return options;
}

std::string roff_text(const std::string& line) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
        // A backslash at the very end of the line has nothing to escape and is kept as an ordinary
        // character.
        if (line[i] != '\\' || i + 1 >= line.size()) {
            text += line[i];
            continue;
        }
        char next = line[i + 1];
        if (next == 'f') {  // \fB, \f(CW, \f[B]
            if (i + 2 < line.size() && line[i + 2] == '(') {
                // The form \f(CW is five characters long: this moves to the last of them and the
                // loop's own step goes past it. The short form \fB below needs only 2.
                i += 4;
            } else if (i + 2 < line.size() && line[i + 2] == '[') {
                size_t close = line.find(']', i);
                // Without a closing bracket the rest of the line is dropped, and the index past
                // the end stops the loop.
                i = close == std::string::npos ? line.size() : close;
            } else {
                i += 2;
            }
        } else if (next == '-') {
            // The page may write \-\-book; without this change long_options would see no "--" in
            // it.
            text += '-';
            ++i;
        } else if (next == '%' || next == '&') {
            ++i;
        } else {
            // Other escapes are not interpreted: the backslash is kept and the character after it
            // is read on the next turn.
            text += line[i];
        }
    }
    return text;
}

HelpListing read_help(const std::string& help) {
    HelpListing listing;
    bool inside = false;
    std::string entry;  // the command (or option) whose entry is being read
    for (const std::string& line : test_support::text_lines(help)) {
        if (line == "commands:") {
            inside = true;
            continue;
        }
        if (!inside) continue;
        // The first blank line ends the list, so options mentioned in later text are not credited
        // to the last command.
        if (line.empty()) break;
        // Exactly two blanks start an entry; a line indented further continues the current one,
        // and its options are added to that command.
        bool starts_entry = starts_with(line, "  ") && line.size() > 2 && line[2] != ' ';
        if (starts_entry) {
            entry = first_word(line);
            if (starts_with(entry, "--")) {
                listing.options.insert(entry);
                // Leaving entry set to the option makes its continuation lines fail the test
                // below, so options they mention are not filed under a command.
                continue;
            }
            // Naming the key creates it, so a command without options is still listed, with an
            // empty set.
            listing.commands[entry];
        }
        if (!entry.empty() && !starts_with(entry, "--"))
            add_options(line, &listing.commands[entry]);
    }
    return listing;
}

ReportsByProgram read_report_help(const std::string& report_help) {
    ReportsByProgram reports;
    bool inside = false;
    std::string program;
    for (const std::string& line : test_support::text_lines(report_help)) {
        if (line == "reports:") {
            inside = true;
            continue;
        }
        if (!inside) continue;
        // This test must come first, as a line indented by four blanks also begins with two. Each
        // such line counts as a report, so a description carried on to a second line would add its
        // first word as a name.
        if (starts_with(line, "    ") && !program.empty()) {
            reports[program].insert(first_word(line));
        } else if (starts_with(line, "  ") && line.back() == ':') {
            // The first word of "  accounts:" still has its colon, which is removed to leave the
            // program's name.
            program = first_word(line);
            program.pop_back();
            reports[program];
        } else {
            // Any other line, a blank one included, closes the program, so indented text after it
            // is not taken for reports until another program heading comes.
            program.clear();
        }
    }
    return reports;
}

PageListing read_page(const std::vector<std::string>& lines) {
    PageListing page;
    std::string section;
    std::string subsection;
    bool tag_next = false;  // the line after ".TP" is the tag
    for (const std::string& line : lines) {
        // Comment lines are skipped before tag_next is touched, so one standing between .TP and
        // its tag does not hide the tag.
        if (starts_with(line, ".\\\"") || starts_with(line, "\\\"")) continue;
        if (starts_with(line, ".SH ")) {
            section = request_argument(line);
            // Without this, text before the first .SS of a new section would be filed under the
            // last subsection of the old one.
            subsection.clear();
            continue;
        }
        if (starts_with(line, ".SS ")) {
            subsection = first_word(request_argument(line));
            // The entry is made even when the subsection names no options, so compare_commands can
            // tell an empty section from a missing one.
            if (section == "COMMANDS") page.commands[subsection];
            if (section == "REPORTS") page.reports[subsection];
            continue;
        }
        const std::string text = roff_text(line);
        // Done for text lines of every section, besides the specific reading below;
        // compare_everywhere uses it for options named in passing.
        add_options(text, &page.options_by_section[section]);
        if (section == "SYNOPSIS" && starts_with(text, ".B homebooks ")) {
            // 13 is the length of ".B homebooks " with its last blank, so ".B homebooks init"
            // gives init.
            page.synopsis.insert(first_word(text.substr(13)));
        } else if (section == "COMMANDS" && !subsection.empty()) {
            add_options(text, &page.commands[subsection]);
        } else if (section == "OPTIONS") {
            add_options(text, &page.options);
        } else if (section == "REPORTS" && !subsection.empty() && tag_next &&
                   starts_with(text, ".B ")) {
            page.reports[subsection].insert(first_word(text.substr(3)));
        }
        // Set last, from the raw line, so it holds for the next line that gets this far and is
        // cleared again after it.
        tag_next = line == ".TP";
    }
    return page;
}

// The sentences are grouped by the part of the page compared, SYNOPSIS first, so one command
// missing from the page can appear both there and under COMMANDS.
std::vector<std::string> disagreements(const HelpListing& help, const ReportsByProgram& reports,
                                       const PageListing& page) {
    std::vector<std::string> out;
    compare_synopsis(help, page, &out);
    compare_commands(help, page, &out);
    compare_options(help, page, &out);
    compare_reports(reports, page, &out);
    compare_everywhere(help, page, &out);
    return out;
}

}  // namespace docs_tests
