#include "tools/homebooks/report_command.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>

#include "accounts/reports.h"
#include "accounts/start.h"
#include "cashbook/reports.h"
#include "cashbook/start.h"
#include "reports/report_frame.h"
#include "tables/error_hook.h"
#include "tables/expression.h"
#include "tables/file.h"
#include "tables/ndx.h"
#include "tables/rewrite_journal.h"
#include "tables/tables.h"
#include "toolkit/console.h"
#include "toolkit/cp437.h"
#include "toolkit/dos_handle.h"
#include "toolkit/keys.h"
#include "toolkit/memory_console.h"
#include "toolkit/window.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/read_only_files.h"

namespace homebooks {

namespace {

const ReportEntry kAccountsReports[] = {
    {"statements", "Statements & Outstanding Cash Book Cheques & Receipts",
     &accounts::report_statements},
    {"account-history", "Cashbook & Account History", &accounts::report_account_history},
    {"account-balances", "Account Balances (includes cashbook)",
     &accounts::report_account_balances},
    {"nominal-analysis", "Nominal Ledger Analysis", &accounts::report_nominal_analysis},
    {"nominal-summary", "Nominal Ledger Summary", &accounts::report_nominal_summary},
    {"by-reference", "Transactions by Reference", &accounts::report_by_reference},
    {"names", "Names (in names, account and nominal order)", &accounts::report_names_list},
    {"trial-balance", "Trial Balance", &accounts::report_trial_balance},
    {"selected-balances", "Selected Account Balances", &accounts::report_selected_balances},
};

const ReportEntry kCashbookReports[] = {
    {"by-number", "Cash Book Analysed by Number", &cashbook::report_by_number},
    {"cashbook-summary", "Cash Book Summary", &cashbook::report_cashbook_summary},
    {"nominal-analysis", "Nominal Ledger Analysis", &cashbook::report_nominal_analysis},
    {"nominal-summary", "Nominal Ledger Summary", &cashbook::report_nominal_summary},
    {"by-reference", "Transactions by Reference", &cashbook::report_by_reference},
    {"trial-balance", "Trial Balance", &cashbook::report_trial_balance},
    {"names", "Names (in names, cashbook and nominal order)", &cashbook::report_names_list},
    {"outstanding", "Outstanding Cheques & Receipts", &cashbook::report_outstanding},
};

bool is_accounts(const books::ProgramSchema& program) {
    return &program == &books::accounts_schema();
}

// What one run shares with the hooks it installs (plain function pointers).
struct CommandRun {
    std::ostream* out = nullptr;
    int errors = 0;
    tables::ClockReading clock;
};

CommandRun& command_run() {
    static CommandRun run;
    return run;
}

// A file that will not open in plain words, once (open_failure.h), any other failure as the
// table layer's own one-line report on standard error; counted.
int count_and_report(int number, const std::vector<std::string>& lines) {
    ++command_run().errors;
    if (say_open_failure(number, lines)) return 0;
    tables::set_error_reporter(nullptr);
    int key = tables::report_error(number, lines);
    tables::set_error_reporter(&count_and_report);
    return key;
}

// The printer's bytes to the stream, in UTF-8 as the printer job would have them.
int printer_to_stream(int handle, const char* data, size_t n) {
    if (handle != toolkit::kHandlePrinter) return toolkit::dos_write(handle, data, n);
    std::ostream& out = *command_run().out;
    std::string text = toolkit::cp437_text_to_utf8(data, n);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out ? static_cast<int>(n) : -1;
}

tables::ClockReading pinned_clock() {
    return command_run().clock;
}

int days_in_month(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads "CCYY-MM-DD HH:MM:SS"; false when the text is not a date and time of that shape.
bool parse_clock(std::string_view text, tables::ClockReading* reading) {
    constexpr std::string_view kShape = "0000-00-00 00:00:00";
    if (text.size() != kShape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
    }
    auto number = [&](size_t at, size_t length) {
        int value = 0;
        for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    tables::ClockReading r{.year = number(0, 4),
                           .month = number(5, 2),
                           .day = number(8, 2),
                           .hour = number(11, 2),
                           .minute = number(14, 2),
                           .second = number(17, 2)};
    if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > days_in_month(r.year, r.month) ||
        r.hour > 23 || r.minute > 59 || r.second > 59)
        return false;
    *reading = r;
    return true;
}

// The clock of HOMEBOOKS_CLOCK when it is set. False with *error set when it is set badly.
bool take_clock_setting(bool* pinned, std::string* error) {
    const char* setting = std::getenv("HOMEBOOKS_CLOCK");
    *pinned = setting != nullptr && setting[0] != '\0';
    if (!*pinned) return true;
    if (parse_clock(setting, &command_run().clock)) return true;
    *error =
        std::string("HOMEBOOKS_CLOCK must be \"CCYY-MM-DD HH:MM:SS\", not \"") + setting + "\"";
    return false;
}

// False with *error set when an index file of the table carries the mark of a program that
// stopped before writing its changes out: the program rebuilds such a file when it opens it,
// which this command, writing nothing, cannot do.
bool indexes_closed_cleanly(const books::TableSchema& table, std::string* error) {
    for (const books::IndexSchema& index : table.indexes) {
        const std::string path = index.name + ".NDX";
        if (!tables::file_system().exists(path)) continue;
        int e = 0;
        std::unique_ptr<tables::NdxIndex> ndx =
            tables::NdxIndex::open(path, tables::OpenMode::kReadOnly, &e);
        if (ndx && ndx->not_closed_cleanly()) {
            *error = path +
                     ": not closed cleanly (the program rebuilds it when it starts): run "
                     "homebooks reindex, then try again";
            return false;
        }
    }
    return true;
}

// 0 when the program's tables may be read now; kExitInUse or 1 with *error set otherwise. A
// missing table is left to the run, which reports it as the program would; a folder without
// any of them holds none of the program's books, which is said instead.
int check_books_free(const books::ProgramSchema& program, std::string* error) {
    bool any_table = false;
    for (const books::TableSchema* table : program.tables()) {
        any_table = any_table || tables::file_system().exists(table->name + ".DBF");
    }
    if (!any_table) {
        *error = "no " + program.program + " books in this directory (none of its tables is here)";
        return 1;
    }
    for (const books::TableSchema* table : program.tables()) {
        const std::string path = table->name + ".DBF";
        if (!tables::file_system().exists(path)) continue;
        if (in_use_elsewhere(path)) {
            *error = path + ": " + in_use_text();
            return kExitInUse;
        }
        // Finishing the pack would write the table, which this command never does.
        if (pack_pending(path)) {
            *error = path + ": " + pack_pending_text(table->name);
            return 1;
        }
        if (!indexes_closed_cleanly(*table, error)) return 1;
    }
    return 0;
}

// Nothing may wait for a key here: a key asked for is a box nobody sees (the toolkit's own error
// display). Its "Error Number" line goes to standard error, counted, and Esc answers it.
int answer_unseen_prompt(const toolkit::MemoryConsole& screen) {
    ++command_run().errors;
    for (int row = 0; row < toolkit::kScreenRows; ++row) {
        std::string line = screen.picture(row, 0, 1, toolkit::kScreenCols);
        size_t at = line.find("Error Number");
        if (at == std::string::npos) continue;
        std::fprintf(stderr, "%s\n", line.substr(at).c_str());
        return toolkit::kKeyEsc;
    }
    std::fprintf(stderr, "homebooks: the report asked for a key; it was answered with Esc\n");
    return toolkit::kKeyEsc;
}

void start_toolkit_from_tables() {
    toolkit::toolkit_start(5);
}

// Everything a report needs to run with nobody at a terminal, installed for the life of the
// object and put back as it was afterwards: the read-only file system, the in-memory console, the
// counting error reporter, the toolkit started by table_init, the pinned clock when asked for,
// the printer writer to the stream and the unattended report frame.
class HeadlessRun {
  public:
    HeadlessRun(const reports::UnattendedRun& unattended, bool pinned)
        : files_before_(tables::file_system()),
          read_only_(files_before_),
          console_before_(toolkit::console_if_made()),
          pinned_(pinned) {
        tables::set_file_system(&read_only_);
        screen_.set_underflow([this] { return answer_unseen_prompt(screen_); });
        toolkit::set_console(&screen_);
        tables::set_error_reporter(&count_and_report);
        tables::set_start_hook(&start_toolkit_from_tables);
        if (pinned_) clock_before_ = tables::set_clock(&pinned_clock);
        writer_before_ = toolkit::set_dos_writer(&printer_to_stream);
        reports::set_unattended_run(&unattended);
    }
    ~HeadlessRun() {
        reports::set_unattended_run(nullptr);
        toolkit::set_dos_writer(writer_before_ == &toolkit::dos_write ? nullptr : writer_before_);
        if (pinned_) tables::set_clock(clock_before_);
        tables::set_start_hook(nullptr);
        tables::set_error_reporter(nullptr);
        toolkit::set_console(console_before_);
        tables::set_file_system(&files_before_);
    }
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

  private:
    tables::FileSystem& files_before_;
    ReadOnlyFileSystem read_only_;
    toolkit::Console* console_before_;
    toolkit::MemoryConsole screen_;
    bool pinned_;
    tables::ClockSource clock_before_ = nullptr;
    toolkit::DosWriter writer_before_ = nullptr;
};

// The program's start-up on the books, the work, and the tables let go of. The table layer's
// close stamps each table's header with the date of the last update, a write; this command
// writes nothing, so the tables are dropped (their files closed) without that close.
void run_in_program(const books::ProgramSchema& program,
                    const std::function<void(const books::BookRefs&)>& work) {
    table_init();
    if (is_accounts(program)) {
        accounts::accounts_start();
        work(accounts::refs());
    } else {
        cashbook::cashbook_start();
        work(cashbook::refs());
    }
    table_release_all();
}

// The report with only the entries of the period walked.
void run_over_period(const ReportRequest& request, const books::BookRefs& refs) {
    PeriodFilter filter;
    if (request.period) {
        filter.period = *request.period;
        filter.date_offset = field_offset(refs.entries.date);
        table_walk_filter(refs.entries.table, {&keeps_entry_in_period, &filter});
    }
    request.report->run();
    table_walk_filter(refs.entries.table, {});
}

}  // namespace

std::span<const ReportEntry> reports_of(const books::ProgramSchema& program) {
    if (is_accounts(program)) return kAccountsReports;
    return kCashbookReports;
}

const ReportEntry* find_report(const books::ProgramSchema& program, const std::string& name) {
    for (const ReportEntry& entry : reports_of(program)) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

std::string report_names_text() {
    std::string text;
    for (const books::ProgramSchema* program : books::all_schemas()) {
        text += "  " + program->program + ":\n";
        for (const ReportEntry& entry : reports_of(*program)) {
            std::string name = entry.name;
            name.resize(20, ' ');
            text += "    " + name + entry.title + "\n";
        }
        text += "    monthly             Months side by side, and against a budget (homebooks)\n";
    }
    return text;
}

int highest_range_limit(const books::ProgramSchema& program) {
    return is_accounts(program) ? 999 : 99;
}

int run_report(const ReportRequest& request, std::ostream& out, std::string* error) {
    reports::UnattendedRun unattended{
        .from_acc = request.from, .to_acc = request.to, .page = request.page, .period_line = ""};
    if (request.period) unattended.period_line = "Period " + request.period->text();
    return run_on_books(
        *request.program, unattended, out,
        [&](const books::BookRefs& refs) { run_over_period(request, refs); }, error);
}

int run_on_books(const books::ProgramSchema& program, const reports::UnattendedRun& unattended,
                 std::ostream& out, const std::function<void(const books::BookRefs&)>& work,
                 std::string* error) {
    int refused = check_books_free(program, error);
    if (refused != 0) return refused;
    bool pinned = false;
    if (!take_clock_setting(&pinned, error)) return 1;

    CommandRun& run = command_run();
    run.out = &out;
    run.errors = 0;
    forget_open_failures();
    {
        HeadlessRun headless(unattended, pinned);
        run_in_program(program, work);
    }
    run.out = nullptr;

    out.flush();
    if (!out) {
        *error = "the report could not be written to standard output";
        return 1;
    }
    return run.errors == 0 ? 0 : 1;
}

}  // namespace homebooks
