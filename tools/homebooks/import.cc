#include "tools/homebooks/import.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "tables/error_hook.h"
#include "tables/tables.h"
#include "tools/homebooks/books_reading.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/records.h"
#include "tools/homebooks/statement.h"
#include "tools/homebooks/stop_signals.h"

namespace homebooks {

namespace {

bool read_whole_file(const std::string& path, std::string* bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}

int current_year() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// What makes a line the same as an entry: date, amount and details as stored.
std::string match_key(const std::string& date, int64_t cents, const std::string& details) {
    return date + "|" + std::to_string(cents) + "|" + details;
}

// How many entries of the book (not marked for deletion) have each key.
int count_book_entries(const books::ProgramSchema& program, int book, LockHolder holder,
                       std::unordered_map<std::string, int>* counts, std::string* error) {
    std::unique_ptr<tables::DbfFile> dbf;
    if (int result = open_table_for_reading(program, program.entries, &dbf, error, holder);
        result != 0) {
        return result;
    }
    const books::TableSchema& t = program.entries;
    auto field = [&](const char* name) { return t.fields[size_t(t.field_index(name))]; };
    const tables::FieldDef book_def = field(program.entries_book_field.c_str());
    const tables::FieldDef date = field("DATE");
    const tables::FieldDef details = field("DETAILS");
    const tables::FieldDef received = field("NETRECD");
    const tables::FieldDef paid = field("NETPAID");
    counts->clear();
    return for_each_record(
        *dbf,
        [&](uint32_t, const char* record) {
            if (record[0] == '*') return;
            if (std::lround(field_number(book_def, record)) != book) return;
            int64_t cents = std::llround(field_number(received, record) * 100.0) -
                            std::llround(field_number(paid, record) * 100.0);
            ++(*counts)[match_key(field_text(date, record), cents, field_text(details, record))];
        },
        error);
}

// Which lines are not in the book yet: each entry answers for one line.
std::vector<bool> new_lines(const std::vector<StatementLine>& lines,
                            std::unordered_map<std::string, int> counts) {
    std::vector<bool> fresh;
    for (const StatementLine& line : lines) {
        int& left = counts[match_key(line.date, line.cents, line.details)];
        fresh.push_back(left == 0);
        if (left > 0) --left;
    }
    return fresh;
}

std::string money(int64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(cents) / 100),
                  static_cast<long long>(std::llabs(cents) % 100));
    return text;
}

void show_line(const StatementLine& line, const std::string& what, std::ostream& out) {
    out << "line " << line.line << ": " << line.date.substr(0, 4) << "-" << line.date.substr(4, 2)
        << "-" << line.date.substr(6, 2) << " " << money(line.cents) << " \""
        << cp437_to_utf8(line.details) << "\" nominal " << line.nominal << ": " << what;
    if (line.replaced) out << " (a character with no place in the books' code page stored as ?)";
    out << "\n";
}

// A program opening the books while the import waits for their lock: the import gives way at
// once (it has written nothing yet).
void give_way_to_program(const std::string& file_name, bool waiting) {
    if (!waiting) return;
    std::cerr << "homebooks: " << file_name << ": " << in_use_text() << "; nothing imported\n";
    std::fflush(nullptr);
    std::_Exit(kExitInUse);
}

// Opens the entries table with its indexes through the table layer, the lock held.
bool open_entries(const books::ProgramSchema& program, std::string* error) {
    tables::set_wait_notice(give_way_to_program);
    table_init();
    if (table_use(program.entries.name.c_str()) < 0) {
        *error = program.entries.name + ".DBF: cannot be opened; nothing imported";
        return false;
    }
    for (const books::IndexSchema& index : program.entries.indexes) {
        if (index_use_expecting(index.name.c_str(), index.expression.c_str(), false) < 0) {
            *error = index.name +
                     ".NDX: cannot be used (homebooks reindex rebuilds it); nothing imported";
            return false;
        }
    }
    return true;
}

// Stages each new line as an entry and appends them all as one unit.
bool append_lines(const books::ProgramSchema& program, int book,
                  const std::vector<StatementLine>& lines, const std::vector<bool>& fresh) {
    FieldHandle ref = f4ref("REF");
    FieldHandle book_no = f4ref(program.entries_book_field.c_str());
    FieldHandle date = f4ref("DATE");
    FieldHandle details = f4ref("DETAILS");
    FieldHandle received = f4ref("NETRECD");
    FieldHandle paid = f4ref("NETPAID");
    FieldHandle nominal = f4ref("NL_NO");
    FieldHandle rec = f4ref("REC");
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!fresh[i]) continue;
        const StatementLine& line = lines[i];
        record_blank();
        field_assign_str(ref, line.reference.c_str());
        field_assign_int(book_no, book);
        field_assign_str(date, line.date.c_str());
        field_assign_str(details, line.details.c_str());
        field_assign_double(received, line.cents > 0 ? static_cast<double>(line.cents) / 100.0 : 0);
        field_assign_double(paid, line.cents < 0 ? static_cast<double>(-line.cents) / 100.0 : 0);
        field_assign_int(nominal, line.nominal);
        field_assign_int(rec, 0);
        if (record_stage() != 0) return false;
    }
    // Under the batch journal: a stop signal, a refused write or a kill takes the batch back whole.
    return table_append_batch("import", stop_requested) == kBatchAppended;
}

size_t count_true(const std::vector<bool>& flags) {
    size_t n = 0;
    for (bool f : flags) n += f ? 1 : 0;
    return n;
}

}  // namespace

int highest_import_book(const books::ProgramSchema& program) {
    return program.program == "accounts" ? 99 : 9;
}

int import_statement(const ImportRequest& request, std::ostream& out, std::string* error) {
    const books::ProgramSchema& program = *request.program;
    std::string rules_text;
    std::string statement_bytes;
    if (!read_whole_file(request.rules_path, &rules_text, error)) return 1;
    if (!read_whole_file(request.statement_path, &statement_bytes, error)) return 1;
    ImportRules rules;
    const int max_nominal = program.program == "accounts" ? 999 : 99;
    if (!parse_import_rules(rules_text, max_nominal, &rules, error)) {
        *error = request.rules_path + ": " + *error;
        return 1;
    }
    std::vector<StatementLine> lines;
    if (!read_statement(statement_bytes, rules, current_year(), &lines, error)) {
        *error = request.statement_path + ": " + *error + "; nothing imported";
        return 1;
    }
    std::unordered_map<std::string, int> counts;
    if (int result = count_book_entries(program, request.book, LockHolder::kNobody, &counts, error);
        result != 0) {
        return result;
    }
    std::vector<bool> fresh = new_lines(lines, counts);
    size_t adding = count_true(fresh);
    if (adding > 0 && !request.dry_run) {
        // Read again with the lock held: what the book holds now is what the lines are matched
        // against.
        if (!open_entries(program, error)) {
            table_close_all();
            return 1;
        }
        if (int result =
                count_book_entries(program, request.book, LockHolder::kThisProcess, &counts, error);
            result != 0) {
            table_close_all();
            return result;
        }
        fresh = new_lines(lines, counts);
        adding = count_true(fresh);
        bool appended = adding == 0 || append_lines(program, request.book, lines, fresh);
        bool closed = table_close_all() == 0;
        if (!appended) {
            *error =
                program.entries.name + ".DBF: the entries could not be written; nothing imported";
            return 1;
        }
        if (!closed) {
            *error = program.entries.name +
                     ".DBF: the entries were added but closing the table failed (homebooks check "
                     "says whether the books are sound)";
            return 1;
        }
    }
    const char* added = request.dry_run ? "would be added" : "added";
    for (size_t i = 0; i < lines.size(); ++i) {
        show_line(lines[i], fresh[i] ? added : "already in the book", out);
    }
    out << lines.size() << (lines.size() == 1 ? " line: " : " lines: ") << adding << " " << added
        << " to " << (program.program == "accounts" ? "account " : "cashbook ") << request.book
        << ", " << lines.size() - adding << " already there";
    if (request.dry_run) out << " (dry run: nothing changed)";
    out << "\n";
    return 0;
}

}  // namespace homebooks
