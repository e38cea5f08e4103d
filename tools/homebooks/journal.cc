#include "tools/homebooks/journal.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "tools/homebooks/books_reading.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/records.h"

namespace homebooks {

namespace {

// Output is gathered and written in blocks of this size: a million entries are about 100 MB.
constexpr size_t kBlockBytes = 1 << 20;

int whole_number(const tables::FieldDef& field, const char* record) {
    return static_cast<int>(std::lround(field_number(field, record)));
}

int64_t cents(const tables::FieldDef& field, const char* record) {
    return std::llround(field_number(field, record) * 100.0);
}

// Stored text as UTF-8 with control bytes as blanks.
std::string journal_text(const std::string& stored) {
    std::string text = stored;
    for (char& c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return cp437_to_utf8(text);
}

// Text of a transaction line: hledger ends the description at ";" (a comment follows).
std::string line_text(const std::string& stored) {
    std::string text = journal_text(stored);
    for (char& c : text) {
        if (c == ';') c = ',';
    }
    return text;
}

// A name as part of an account name: no ":" (a sub-account), no run of blanks (two end the
// account name), no blank at either end.
std::string account_part(const std::string& stored) {
    std::string name;
    for (char c : journal_text(stored)) {
        if (c == ':') c = '-';
        if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
        name += c;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The fields of the entries table the journal reads.
struct EntryFields {
    const tables::FieldDef* ref;
    const tables::FieldDef* book;
    const tables::FieldDef* date;
    const tables::FieldDef* details;
    const tables::FieldDef* received;
    const tables::FieldDef* paid;
    const tables::FieldDef* nominal;
    const tables::FieldDef* rec;
};

const tables::FieldDef* field_of(const books::TableSchema& table, const char* name) {
    return &table.fields[static_cast<size_t>(table.field_index(name))];
}

EntryFields entry_fields(const books::ProgramSchema& program) {
    const books::TableSchema& t = program.entries;
    return {field_of(t, "REF"),     field_of(t, program.entries_book_field.c_str()),
            field_of(t, "DATE"),    field_of(t, "DETAILS"),
            field_of(t, "NETRECD"), field_of(t, "NETPAID"),
            field_of(t, "NL_NO"),   field_of(t, "REC")};
}

// The names of books (or ledger accounts) and of nominal accounts by number.
struct Names {
    std::map<int, std::string> books;
    std::map<int, std::string> nominals;
};

int read_names(const books::ProgramSchema& program, Names* names, std::string* error) {
    std::unique_ptr<tables::DbfFile> dbf;
    if (int result = open_table_for_reading(program, program.names, &dbf, error); result != 0) {
        return result;
    }
    const tables::FieldDef* name = field_of(program.names, "ALLNAMES");
    const tables::FieldDef* book = field_of(program.names, program.names_book_field.c_str());
    const tables::FieldDef* nominal = field_of(program.names, "NOMINAL_NO");
    return for_each_record(
        *dbf,
        [&](uint32_t, const char* record) {
            if (record[0] == '*') return;
            std::string text = account_part(field_text(*name, record));
            // 0 names no account; the first record naming a number gives its name.
            if (int n = whole_number(*book, record); n != 0) names->books.emplace(n, text);
            if (int n = whole_number(*nominal, record); n != 0) names->nominals.emplace(n, text);
        },
        error);
}

std::string numbered(int number, const std::map<int, std::string>& names) {
    std::string text = std::to_string(number);
    auto found = names.find(number);
    if (found != names.end() && !found->second.empty()) text += " " + found->second;
    return text;
}

const char* book_kind(const books::ProgramSchema& program, int number) {
    if (program.program != "accounts") return "assets:bank:";
    if (number >= 0 && number <= 99) return "assets:bank:";
    if (number >= 100 && number <= 499) return "assets:receivable:";
    if (number >= 500 && number <= 999) return "liabilities:payable:";
    return "equity:unclassified:";
}

void append_cents(std::string& out, int64_t value) {
    if (value < 0) out += '-';
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%llu.%02llu",
                          static_cast<unsigned long long>(magnitude / 100),
                          static_cast<unsigned long long>(magnitude % 100));
    out.append(digits, static_cast<size_t>(n));
}

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Writes the transactions of the entries, account names made once per number.
class JournalWriter {
  public:
    JournalWriter(const books::ProgramSchema& program, const Names& names,
                  const std::unordered_map<int, int64_t>& nominal_balances, std::ostream& out)
        : program_(program),
          names_(names),
          nominal_balances_(nominal_balances),
          fields_(entry_fields(program)),
          out_(out) {
        buffer_.reserve(kBlockBytes + 4096);
    }

    void write_heading(const std::optional<Period>& period) {
        buffer_ += "; The " + program_.program +
                   " books as a journal, written by homebooks export --journal.\n";
        if (period) buffer_ += "; Only the entries dated " + period->text() + ".\n";
        buffer_ +=
            "; Books and ledger accounts: received minus paid; nominal accounts: paid "
            "minus received.\n\n";
    }

    void write_entry(uint32_t recno, const char* record) {
        std::string stored_date = field_text(*fields_.date, record);
        bool dated = stored_date.size() == 8 && valid_stored_date(stored_date.c_str());
        if (dated) {
            buffer_.append(stored_date, 0, 4);
            buffer_ += '-';
            buffer_.append(stored_date, 4, 2);
            buffer_ += '-';
            buffer_.append(stored_date, 6, 2);
        } else {
            buffer_ += kUndatedJournalDate;
            if (undated_ == 0) first_undated_ = recno;
            ++undated_;
        }
        if (whole_number(*fields_.rec, record) != 0) buffer_ += " *";
        std::string code = line_text(field_text(*fields_.ref, record));
        while (!code.empty() && code.front() == ' ') code.erase(0, 1);
        for (char& c : code) {
            if (c == ')') c = ']';
        }
        std::string description = line_text(field_text(*fields_.details, record));
        // A description that would read as a status mark or a code gets an empty code before it.
        if (code.empty() && !description.empty() &&
            (description[0] == '(' || description[0] == '*' || description[0] == '!')) {
            buffer_ += " ()";
        }
        if (!code.empty()) buffer_ += " (" + code + ")";
        if (!description.empty()) buffer_ += " " + description;
        buffer_ += '\n';
        if (!dated) {
            buffer_ += "    ; record " + std::to_string(recno) + ", date in the books: \"" +
                       journal_text(std::string(record + fields_.date->offset,
                                                static_cast<size_t>(fields_.date->length))) +
                       "\"\n";
        }
        int64_t amount = cents(*fields_.received, record) - cents(*fields_.paid, record);
        write_posting(book_account(whole_number(*fields_.book, record)), amount);
        write_posting(nominal_account(whole_number(*fields_.nominal, record)), -amount);
        buffer_ += '\n';
        if (buffer_.size() >= kBlockBytes) flush();
    }

    bool finish() {
        flush();
        out_.flush();
        return static_cast<bool>(out_);
    }

    uint64_t undated() const { return undated_; }
    uint32_t first_undated() const { return first_undated_; }

  private:
    void write_posting(const std::string& account, int64_t amount) {
        buffer_ += "    ";
        buffer_ += account;
        buffer_ += "  ";
        append_cents(buffer_, amount);
        buffer_ += '\n';
    }

    const std::string& book_account(int number) {
        auto found = book_accounts_.find(number);
        if (found != book_accounts_.end()) return found->second;
        return book_accounts_[number] =
                   book_kind(program_, number) + numbered(number, names_.books);
    }

    const std::string& nominal_account(int number) {
        auto found = nominal_accounts_.find(number);
        if (found != nominal_accounts_.end()) return found->second;
        auto balance = nominal_balances_.find(number);
        bool credit = balance != nominal_balances_.end() && balance->second < 0;
        return nominal_accounts_[number] =
                   (credit ? "income:" : "expenses:") + numbered(number, names_.nominals);
    }

    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

    const books::ProgramSchema& program_;
    const Names& names_;
    const std::unordered_map<int, int64_t>& nominal_balances_;
    EntryFields fields_;
    std::ostream& out_;
    std::string buffer_;
    std::unordered_map<int, std::string> book_accounts_;
    std::unordered_map<int, std::string> nominal_accounts_;
    uint64_t undated_ = 0;
    uint32_t first_undated_ = 0;
};

}  // namespace

bool valid_stored_date(const char* date) {
    for (int i = 0; i < 8; ++i) {
        if (date[i] < '0' || date[i] > '9') return false;
    }
    auto number = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) v = v * 10 + (date[i] - '0');
        return v;
    };
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = number(0, 4);
    int month = number(4, 2);
    int day = number(6, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    int days = kDays[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
    return day <= days;
}

int export_journal(const books::ProgramSchema* program, const std::optional<Period>& period,
                   std::ostream& out, std::ostream& warnings, std::string* error) {
    if (program == nullptr) program = program_of_folder(error);
    if (program == nullptr) return 1;
    std::unique_ptr<tables::DbfFile> entries;
    if (int result = open_table_for_reading(*program, program->entries, &entries, error);
        result != 0) {
        return result;
    }
    Names names;
    if (int result = read_names(*program, &names, error); result != 0) return result;

    // The entries written: those not marked for deletion, and of the period when there is one.
    EntryFields fields = entry_fields(*program);
    auto written = [&](const char* record) {
        return record[0] != '*' && (!period || period->contains(record + fields.date->offset));
    };
    // First pass: each nominal account's balance, which decides whether it is income or expense.
    std::unordered_map<int, int64_t> nominal_balances;
    int result = for_each_record(
        *entries,
        [&](uint32_t, const char* record) {
            if (!written(record)) return;
            nominal_balances[whole_number(*fields.nominal, record)] +=
                cents(*fields.paid, record) - cents(*fields.received, record);
        },
        error);
    if (result != 0) return result;

    JournalWriter writer(*program, names, nominal_balances, out);
    writer.write_heading(period);
    result = for_each_record(
        *entries,
        [&](uint32_t recno, const char* record) {
            if (written(record)) writer.write_entry(recno, record);
        },
        error);
    if (result != 0) return result;
    if (!writer.finish()) {
        *error = "cannot write the output";
        return 1;
    }
    if (writer.undated() > 0) {
        warnings << "homebooks: " << writer.undated()
                 << (writer.undated() == 1 ? " entry has" : " entries have")
                 << " a blank or impossible date (first: record " << writer.first_undated()
                 << "): dated " << kUndatedJournalDate << ", the date in the books in a comment\n";
    }
    return 0;
}

}  // namespace homebooks
