#include "tools/homebooks/check.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/file.h"
#include "tables/ndx.h"
#include "tables/table_tail.h"
#include "tools/homebooks/index_build.h"
#include "tools/homebooks/init_journal.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/records.h"

namespace homebooks {

namespace {

// The problems found, file by file: the first few of each file are spelled out, the rest are
// counted in one "... and N more" line, so that a wholly damaged file does not bury the report.
class Problems {
  public:
    explicit Problems(std::ostream& out) : out_(out) {}

    void add(const std::string& file, const std::string& what) {
        add_shown(file, file + ": " + what);
    }
    // A problem whose text names its file itself.
    void add_line(const std::string& file, const std::string& line) { add_shown(file, line); }
    void note(const std::string& file, const std::string& what) {
        end_file_unless(file);
        out_ << file << ": note: " << what << "\n";
    }
    // Writes the count of the problems of the last file not shown; called before anything else
    // is written to the report.
    void end_file() { end_file_unless(""); }
    int count() const { return count_; }

  private:
    void add_shown(const std::string& file, const std::string& line) {
        ++count_;
        end_file_unless(file);
        last_file_ = file;
        if (++shown_in_file_ <= kShownPerFile) {
            out_ << line << "\n";
        } else {
            ++hidden_in_file_;
        }
    }

    // Closes the current file's problems when the next output is about another file.
    void end_file_unless(const std::string& file) {
        if (file == last_file_) return;
        if (hidden_in_file_ > 0) {
            out_ << last_file_ << ": ... and " << hidden_in_file_ << " more problem"
                 << (hidden_in_file_ == 1 ? "" : "s") << "\n";
        }
        last_file_ = file;
        shown_in_file_ = 0;
        hidden_in_file_ = 0;
    }

    static constexpr int kShownPerFile = 20;
    std::ostream& out_;
    std::string last_file_;
    int shown_in_file_ = 0;
    int hidden_in_file_ = 0;
    int count_ = 0;
};

bool check_header(const books::TableSchema& table, tables::DbfFile& dbf, const std::string& path,
                  Problems& problems) {
    bool ok = true;
    if (dbf.has_memo()) {
        problems.add(path, "has a memo file flag; these tables have no memo fields");
        ok = false;
    }
    const auto& fields = dbf.fields();
    if (fields.size() != table.fields.size()) {
        problems.add(path, std::to_string(fields.size()) + " fields, expected " +
                               std::to_string(table.fields.size()));
        ok = false;
    }
    for (size_t i = 0; i < std::min(fields.size(), table.fields.size()); ++i) {
        const auto& got = fields[i];
        const auto& want = table.fields[i];
        if (!tables::same_field(got, want)) {
            problems.add(path, "field " + std::to_string(i + 1) + " is " +
                                   books::describe_field(got) + ", expected " +
                                   books::describe_field(want));
            ok = false;
        }
    }
    if (dbf.record_length() != table.record_length()) {
        problems.add(path, "record length " + std::to_string(dbf.record_length()) + ", expected " +
                               std::to_string(table.record_length()));
        ok = false;
    }
    int header_length = dbf.header_length();
    if (header_length != table.header_length() && header_length != table.header_length() + 1) {
        problems.add(path, "header length " + std::to_string(header_length) + ", expected " +
                               std::to_string(table.header_length()));
        ok = false;
    }
    return ok;
}

// The file size against the record count: header + count records, then 0x1A or nothing.
bool check_size(const books::TableSchema& table, tables::DbfFile& dbf, const std::string& path,
                Problems& problems) {
    int64_t size = dbf.file().size();
    uint64_t count = dbf.record_count();
    uint64_t record_length = static_cast<uint64_t>(dbf.record_length());
    uint64_t expected = static_cast<uint64_t>(dbf.header_length()) + count * record_length;
    if (size < 0) {
        problems.add(path, "cannot read its size");
        return false;
    }
    uint64_t actual = static_cast<uint64_t>(size);
    if (actual < expected) {
        problems.add(path, "truncated: the header counts " + std::to_string(count) +
                               " records, the file holds " +
                               std::to_string((actual - dbf.header_length()) / record_length));
        return false;
    }
    if (actual == expected) return true;  // no end marker: accepted
    uint8_t marker = 0;
    if (dbf.file().read_at(expected, &marker, 1) != 1) {
        problems.add(path, "cannot read its end");
        return false;
    }
    if (actual == expected + 1) {
        if (marker != 0x1A) {
            problems.add(path, "the byte after the last record is not the end marker 0x1A");
            return false;
        }
        return true;
    }
    // Bytes past the count: judged as the table layer judges them when a program next opens the
    // table (only evidence of an append cut short has them cut off).
    std::vector<std::string> index_files;
    for (const books::IndexSchema& index : table.indexes)
        index_files.push_back(index.name + ".NDX");
    const tables::TailVerdict verdict = tables::judge_tail(dbf, path, &index_files);
    const uint64_t extra = actual - expected;
    switch (verdict.kind) {
        case tables::TailKind::kCutAppend:
            problems.note(path, std::to_string(extra) +
                                    " bytes after the last counted record: an append cut short "
                                    "before its count was written (its indexes are marked); the "
                                    "count decides, the bytes are ignored and cut off when a "
                                    "program next opens the table");
            break;
        case tables::TailKind::kCountedOut:
            problems.add(path, std::to_string(verdict.whole_records) +
                                   " whole record(s) past the count of " + std::to_string(count) +
                                   " that every index holds: the header's count is too low (a "
                                   "program corrects it to " +
                                   std::to_string(count + verdict.whole_records) +
                                   " when it next opens the table)");
            break;
        case tables::TailKind::kUnexplained:
            problems.add_line(path, verdict.line);
            break;
        case tables::TailKind::kNone:
            break;
    }
    return true;
}

// Reads records through the file's mapping when there is one.
class RecordReader {
  public:
    explicit RecordReader(tables::DbfFile& dbf)
        : dbf_(dbf), buffer_(static_cast<size_t>(dbf.record_length())) {}
    const char* get(uint32_t recno) {
        const char* p = dbf_.mapped_record(recno);
        if (p != nullptr) return p;
        return dbf_.read(recno, buffer_.data()) == 0 ? buffer_.data() : nullptr;
    }

  private:
    tables::DbfFile& dbf_;
    std::vector<char> buffer_;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool all_blank(const char* p, int n) {
    for (int i = 0; i < n; ++i) {
        if (p[i] != ' ') return false;
    }
    return true;
}

// A number as dBASE stores it in a field of that width: blank-filled on the left, an optional
// minus, digits, and (with decimals) a point followed by exactly that many digits at the end.
bool readable_number(const char* p, int width, int decimals) {
    int at = 0;
    while (at < width && p[at] == ' ') ++at;
    if (at < width && p[at] == '-') ++at;
    const int point = decimals > 0 ? width - decimals - 1 : width;
    if (point < at) return false;
    int digits = 0;
    for (; at < point; ++at, ++digits) {
        if (!is_digit(p[at])) return false;
    }
    if (decimals == 0) return digits > 0;
    if (p[point] != '.') return false;
    for (int i = point + 1; i < width; ++i) {
        if (!is_digit(p[i])) return false;
    }
    return true;
}

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool real_date(int year, int month, int day) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    int days = kDays[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
    return day <= days;
}

// Eight digits CCYYMMDD naming a day that exists.
bool readable_date(const char* p) {
    for (int i = 0; i < 8; ++i) {
        if (!is_digit(p[i])) return false;
    }
    auto number = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) v = v * 10 + (p[i] - '0');
        return v;
    };
    return number(0, 4) > 0 && real_date(number(0, 4), number(4, 2), number(6, 2));
}

bool readable_logical(char c) {
    return c == ' ' || (c != 0 && std::strchr("YyNnTtFf?", c) != nullptr);
}

// The field's bytes for a report line, with anything unprintable shown as '?'.
std::string shown_bytes(const char* p, int n) {
    std::string text(1, '"');
    for (int i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(p[i]);
        text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return text + '"';
}

// What is wrong with the field's content, or "" when dBASE could read it.
std::string field_content_problem(const tables::FieldDef& f, const char* record) {
    const char* p = record + f.offset;
    if (all_blank(p, f.length)) return "";
    switch (f.type) {
        case 'N':
            if (readable_number(p, f.length, f.decimals)) return "";
            if (std::string(p, static_cast<size_t>(f.length)) ==
                std::string(static_cast<size_t>(f.length), '*')) {
                return "a number too large for its field (its value is lost)";
            }
            return "not a number of width " + std::to_string(f.length) + " with " +
                   std::to_string(f.decimals) + " decimals";
        case 'D':
            return f.length == 8 && readable_date(p) ? "" : "not a date (CCYYMMDD or blank)";
        case 'L':
            return f.length == 1 && readable_logical(p[0])
                       ? ""
                       : "not a logical value (one of YyNnTtFf? or blank)";
        default:
            return "";
    }
}

// Each record's deletion flag and the content of each of its fields; every problem is reported.
bool check_records(tables::DbfFile& dbf, const std::string& path, Problems& problems) {
    RecordReader reader(dbf);
    bool ok = true;
    for (uint32_t recno = 1; recno <= dbf.record_count(); ++recno) {
        const char* record = reader.get(recno);
        if (record == nullptr) {
            problems.add(path, "record " + std::to_string(recno) + " cannot be read");
            return false;
        }
        if (record[0] != ' ' && record[0] != '*') {
            char text[8];
            std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(record[0]));
            problems.add(path, "record " + std::to_string(recno) + " has deletion flag " + text);
            ok = false;
        }
        for (const tables::FieldDef& f : dbf.fields()) {
            std::string problem = field_content_problem(f, record);
            if (problem.empty()) continue;
            problems.add(path, "record " + std::to_string(recno) + " field " + f.name + " is " +
                                   shown_bytes(record + f.offset, f.length) + ": " + problem);
            ok = false;
        }
    }
    return ok;
}

// The date of last update in the header: a day that exists.
bool check_update_date(tables::DbfFile& dbf, const std::string& path, Problems& problems) {
    tables::DbfDate d = dbf.last_update();
    if (real_date(d.year, d.month, d.day)) return true;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    problems.add(path,
                 std::string("the header's date of last update (") + text + ") is not a date");
    return false;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

bool check_index_header(const books::IndexSchema& index, tables::NdxIndex& ndx,
                        const std::string& path, Problems& problems) {
    bool ok = true;
    if (upper(trim(ndx.expression())) != index.expression) {
        problems.add(path, "key expression \"" + ndx.expression() + "\", expected \"" +
                               index.expression + "\"");
        ok = false;
    }
    if (ndx.numeric() != index.numeric) {
        problems.add(path, std::string(ndx.numeric() ? "numeric" : "character") +
                               " key, expected " + (index.numeric ? "numeric" : "character"));
        ok = false;
    }
    if (ndx.key_length() != index.key_length) {
        problems.add(path, "key length " + std::to_string(ndx.key_length()) + ", expected " +
                               std::to_string(index.key_length));
        ok = false;
    }
    // dBASE fills a block with as many keys as fit: (512 - 8) / group length.
    const int keys_per_block = (512 - 8) / ndx.group_length();
    if (ndx.keys_per_block() != keys_per_block) {
        problems.add(path, "keys per block " + std::to_string(ndx.keys_per_block()) +
                               ", expected " + std::to_string(keys_per_block) + " for key length " +
                               std::to_string(ndx.key_length()));
        ok = false;
    }
    return ok;
}

std::string show_key(const books::IndexSchema& index, const uint8_t* key) {
    if (index.numeric) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", tables::ndx_key_double(key));
        return text;
    }
    std::string text(1, '"');
    text.append(reinterpret_cast<const char*>(key), static_cast<size_t>(index.key_length));
    text += '"';
    return text;
}

// Every entry against the records: right key, existing record, each record exactly once.
void check_entries(const books::TableSchema& table, const books::IndexSchema& index,
                   tables::DbfFile& dbf, tables::NdxIndex& ndx, const std::string& path,
                   Problems& problems) {
    uint32_t count = dbf.record_count();
    std::vector<uint8_t> seen(static_cast<size_t>(count) + 1, 0);
    RecordReader reader(dbf);
    std::vector<uint8_t> expected(static_cast<size_t>(index.key_length));
    std::vector<uint8_t> previous;
    bool ordered = true;
    bool readable = ndx.for_each([&](const uint8_t* key, uint32_t recno) {
        if (!previous.empty() && ordered && ndx.compare(previous.data(), key) > 0) {
            problems.add(path, "keys out of order at record " + std::to_string(recno));
            ordered = false;
        }
        previous.assign(key, key + index.key_length);
        if (recno == 0 || recno > count) {
            problems.add(path, "an entry " + show_key(index, key) + " names record " +
                                   std::to_string(recno) + ", the table has " +
                                   std::to_string(count));
            return;
        }
        if (seen[recno] < 2) ++seen[recno];
        const char* record = reader.get(recno);
        if (record == nullptr || !record_key(table, index, record, expected.data())) return;
        if (std::memcmp(expected.data(), key, expected.size()) != 0) {
            problems.add(path, "record " + std::to_string(recno) + " is indexed under " +
                                   show_key(index, key) + ", its key is " +
                                   show_key(index, expected.data()));
        }
    });
    if (!readable) {
        problems.add(path, "cannot be read to the end");
        return;
    }
    for (uint32_t recno = 1; recno <= count; ++recno) {
        if (seen[recno] == 0) {
            problems.add(path, "record " + std::to_string(recno) + " is missing from the index");
        } else if (seen[recno] > 1) {
            problems.add(path,
                         "record " + std::to_string(recno) + " is in the index more than once");
        }
    }
}

void check_index(const books::TableSchema& table, const books::IndexSchema& index,
                 tables::DbfFile* dbf, Problems& problems) {
    std::string path = index.name + ".NDX";
    int e = 0;
    std::string why;
    auto ndx = tables::NdxIndex::open(path, tables::OpenMode::kReadOnly, &e, &why);
    if (!ndx) {
        int os_error = 0;
        if (!tables::file_system().open(path, tables::OpenMode::kReadOnly, &os_error)) {
            problems.add(path, describe_unopenable(os_error));
        } else {
            problems.add(path, "not a readable index file (" + error_name(e) +
                                   (why.empty() ? "" : ": " + why) + ")");
        }
        return;
    }
    bool header_ok = check_index_header(index, *ndx, path, problems);
    // The programs never write a unique index: with the flag set, postings that share a
    // reference would be refused.
    if (ndx->unique()) {
        problems.add(path, "marked unique; the program's index allows repeated keys");
        header_ok = false;
    }
    // A program changed it and stopped before writing its changes out: its entries are not to
    // be trusted (the programs rebuild such an index when they open it).
    if (ndx->not_closed_cleanly()) {
        problems.add_line(path, path + " was not closed cleanly: run reindex");
        return;
    }
    std::string problem;
    if (!ndx->verify(&problem)) {
        problems.add(path, "damaged: " + problem);
        return;
    }
    if (header_ok && dbf != nullptr) check_entries(table, index, *dbf, *ndx, path, problems);
}

// A pack (or the entries' rewrite through the .BAK) stopped after its side file was complete
// leaves the rewrite journal naming that side file (or, from the earlier protocol, the side file
// or marker itself): until a program opens the table and finishes the pack from it, the table
// may hold only part of its records.
void check_pending_pack(const books::TableSchema& table, const std::string& path,
                        Problems& problems) {
    if (pack_pending(path)) problems.add_line(path, pack_pending_text(table.name));
}

// Checks one table and its indexes; adds its record count to *records and the number of
// problems found in its index files to *index_problems.
void check_table(const books::TableSchema& table, Problems& problems, uint64_t* records,
                 int* index_problems) {
    std::string path = table.name + ".DBF";
    check_pending_pack(table, path, problems);
    std::unique_ptr<tables::DbfFile> dbf;
    if (tables::file_system().exists(path)) {
        int e = 0;
        dbf = tables::DbfFile::open(path, tables::OpenMode::kReadOnly, &e);
        if (!dbf) problems.add(path, describe_open_failure(path, e));
    }
    bool usable = false;
    if (dbf) {
        bool header_ok = check_header(table, *dbf, path, problems);
        check_update_date(*dbf, path, problems);
        bool size_ok = check_size(table, *dbf, path, problems);
        // Damaged contents do not stop the check: the indexes are still compared with the
        // records, as long as the records are where the program's layout puts them.
        if (size_ok) check_records(*dbf, path, problems);
        usable = header_ok && size_ok;
        *records += dbf->record_count();
    }
    for (const books::IndexSchema& index : table.indexes) {
        if (!tables::file_system().exists(index.name + ".NDX")) continue;
        const int before = problems.count();
        check_index(table, index, usable ? dbf.get() : nullptr, problems);
        *index_problems += problems.count() - before;
    }
}

bool is_index_file(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".NDX") == 0;
}

// Both ways of writing every index file of a set anew from its tables and keys.
std::string repair_line(const books::ProgramSchema& program) {
    return "to rebuild the index files: main menu item \"" + program.reindex_item + "\" of " +
           program.program + ", or homebooks reindex";
}

}  // namespace

int check_files(std::ostream& out) {
    // Books a program has open are not checked: their indexes are marked while the program runs
    // and what the files hold may change under the check, so nothing seen could be trusted.
    for (const books::ProgramSchema* program : books::all_schemas()) {
        for (const books::TableSchema* table : program->tables()) {
            std::string path = table->name + ".DBF";
            if (in_use_elsewhere(path)) {
                out << path << ": " << in_use_text() << "\n";
                return kExitInUse;
            }
        }
    }
    Problems problems(out);
    std::vector<std::string> summaries;
    for (const books::ProgramSchema* program : books::all_schemas()) {
        std::vector<std::string> missing;
        for (const auto& name : program->file_names()) {
            if (!tables::file_system().exists(name)) missing.push_back(name);
        }
        const std::string init_journal = init_journal_name(*program);
        const bool init_cut_short = tables::file_system().exists(init_journal);
        if (missing.size() == program->file_names().size() && !init_cut_short) continue;
        if (init_cut_short && !missing.empty()) {
            problems.add(init_journal, "an init of " + program->program +
                                           " was cut short: homebooks init " + program->program +
                                           " completes its files");
        } else if (init_cut_short) {
            problems.note(init_journal,
                          "left by an init that put every file in place; the next "
                          "init removes it");
        }
        int index_problems = 0;
        for (const auto& name : missing) {
            problems.add(name, "missing (" + program->program + ")");
            if (is_index_file(name)) ++index_problems;
        }
        uint64_t records = 0;
        for (const books::TableSchema* table : program->tables()) {
            check_table(*table, problems, &records, &index_problems);
        }
        problems.end_file();
        if (index_problems > 0) out << repair_line(*program) << "\n";
        summaries.push_back(program->program + " (" + std::to_string(records) + " records)");
    }
    problems.end_file();
    if (summaries.empty()) {
        out << "no data files of accounts or cashbook in this directory\n";
        return 1;
    }
    std::string sets;
    for (const auto& s : summaries) sets += (sets.empty() ? "" : ", ") + s;
    if (problems.count() > 0) {
        out << "inconsistent: " << problems.count() << " problem"
            << (problems.count() == 1 ? "" : "s") << " in " << sets << "\n";
        return 1;
    }
    out << "consistent: " << sets << "\n";
    return 0;
}

}  // namespace homebooks
