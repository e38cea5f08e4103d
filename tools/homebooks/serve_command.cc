#include "tools/homebooks/serve_command.h"

#include <limits.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <iostream>
#include <optional>
#include <thread>

#include "tools/homebooks/books_reading.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/report_command.h"
#include "tools/homebooks/web_charts.h"
#include "tools/homebooks/web_server.h"
#include "tools/homebooks/web_site.h"

namespace homebooks {

namespace {

int fail(const std::string& message) {
    std::cerr << "homebooks: " << message << "\n";
    return 1;
}

// The sections of a folder: one for each program whose entries table is in it. False with
// *error set when the folder is not one, or holds no books.
bool add_sections(const std::string& folder, std::vector<BookSection>* sections,
                  std::string* error) {
    char real[PATH_MAX];
    struct stat st {};
    if (::realpath(folder.c_str(), real) == nullptr || ::stat(real, &st) != 0 ||
        !S_ISDIR(st.st_mode)) {
        *error = folder + ": not a folder";
        return false;
    }
    const std::string path = real;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash + 1 < path.size() ? path.substr(slash + 1) : path;
    bool found = false;
    for (const books::ProgramSchema* program : books::all_schemas()) {
        struct stat table {};
        if (::stat((path + "/" + program->entries.name + ".DBF").c_str(), &table) != 0) continue;
        sections->push_back({.folder = path, .name = name, .program = program});
        found = true;
    }
    if (!found) *error = folder + ": no books of accounts or cashbook in this folder";
    return found;
}

// The books of the current folder, as the chart command reads them.
bool here_section(BookSection* section, std::string* error) {
    const books::ProgramSchema* program = program_of_folder(error);
    std::vector<BookSection> sections;
    if (program == nullptr || !add_sections(".", &sections, error)) return false;
    for (const BookSection& found : sections) {
        if (found.program == program) *section = found;
    }
    return true;
}

bool parse_port(const std::string& text, int* port) {
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > 65535) return false;
    *port = value;
    return true;
}

// Blocks SIGINT and SIGTERM in every thread (the server's threads inherit the mask), and waits
// for one of them in a thread of its own, which stops the server.
class SignalWatch {
  public:
    explicit SignalWatch(WebServer& server) {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
        watcher_ = std::thread([this, &server] {
            int received = 0;
            sigwait(&signals_, &received);
            server.stop();
        });
    }
    ~SignalWatch() { watcher_.join(); }

  private:
    sigset_t signals_;
    std::thread watcher_;
};

}  // namespace

int run_serve_command(const std::vector<std::string>& args) {
    int port = kDefaultPort;
    std::vector<std::string> folders;
    std::optional<BudgetFile> budget;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port") {
            if (i + 1 >= args.size() || !parse_port(args[i + 1], &port)) {
                return fail("--port needs a port number from 0 (any free one) to 65535");
            }
            ++i;
        } else if (args[i] == "--budget") {
            if (i + 1 >= args.size()) return fail("--budget needs a budget FILE");
            budget.emplace().name = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            return fail("unknown option \"" + args[i] + "\" for serve");
        } else {
            folders.push_back(args[i]);
        }
    }
    if (folders.empty()) folders.push_back(".");
    std::vector<BookSection> sections;
    for (const std::string& folder : folders) {
        std::string error;
        if (!add_sections(folder, &sections, &error)) return fail(error);
    }
    if (budget) {
        // A budget's nominals are read as the widest program's: a folder of cashbook books
        // simply has no nominal above 99.
        std::vector<std::string> errors;
        if (!read_budget(budget->name, 999, &budget->budget, &errors)) {
            for (const std::string& error : errors) fail(error);
            return 1;
        }
    }
    if (std::getenv("HOMEBOOKS_CLOCK") != nullptr && pinned_day() == 0) {
        return fail("HOMEBOOKS_CLOCK must be \"CCYY-MM-DD HH:MM:SS\"");
    }
    // A client that goes away while its answer is sent must not end the server.
    signal(SIGPIPE, SIG_IGN);
    // One allocation arena for all the server's threads: the books are read one request at a
    // time, and memory one thread let go of is then used again by the next, not kept aside.
    mallopt(M_ARENA_MAX, 1);
    WebSite site(sections, &today_by_clock, budget ? &*budget : nullptr);
    WebServer server(site);
    std::string error;
    if (server.bind(port, &error) != 0) return fail(error);
    std::cout << "homebooks serve: the books of";
    for (const BookSection& section : sections) {
        std::cout << " " << section.name << " (" << section.program->program << ")";
    }
    std::cout << ", read-only, at\n    " << server.address()
              << "\nOpen that address in a browser on this machine; Ctrl-C ends the server.\n"
              << std::flush;
    {
        SignalWatch watch(server);
        server.run();
    }
    std::cout << "homebooks serve: stopped\n";
    return 0;
}

int run_chart_command(const std::vector<std::string>& args) {
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        std::string names;
        for (const ChartKind& kind : chart_kinds()) names += std::string(" ") + kind.name;
        return fail("chart needs a chart's name:" + names);
    }
    std::optional<Period> period;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--period") return fail("unknown argument \"" + args[i] + "\" for chart");
        if (i + 1 >= args.size())
            return fail("--period needs a period (2024, 2024-Q1, 2024-03, ...)");
        std::string error;
        if (!parse_period(args[++i], &period.emplace(), &error)) return fail(error);
    }
    BookSection section;
    std::string error;
    if (!here_section(&section, &error)) return fail(error);
    SectionFigures figures;
    Chart chart;
    if (!make_chart(args[0], figures, &chart)) {
        return fail("there is no chart \"" + args[0] + "\" (see homebooks --help)");
    }
    BooksVisit visit(section);
    if (visit.state() != BooksState::kReadable) {
        fail(visit.problem());
        return visit.state() == BooksState::kInUse ? kExitInUse : 1;
    }
    const int result = read_figures(visit, period ? *period : twelve_months_to(today_by_clock()),
                                    nullptr, &figures, &error);
    if (result != 0) {
        fail(error);
        return result;
    }
    make_chart(args[0], figures, &chart);
    std::cout << chart_svg(chart) << std::flush;
    return std::cout ? 0 : fail("the chart could not be written to standard output");
}

}  // namespace homebooks
