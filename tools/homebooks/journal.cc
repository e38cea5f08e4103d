/*
 * Turns a program's entries table into a plain text journal that hledger can read. It makes two
 * passes over the same records: the survey gathers balances, books used and a sort key per entry,
 * then the writer prints account directives followed by one two-posting transaction per entry in
 * date order. The survey has to be complete before the heading is written, because an account's
 * type depends on the balance of all its entries. Text goes into a shared buffer that is passed to
 * the output in blocks, and the output stream's state is checked once, at the end.
 */
#include "tools/homebooks/journal.h"

#include <utf8proc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "tools/homebooks/book_names.h"
#include "tools/homebooks/books_reading.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/records.h"

namespace homebooks {

namespace {

// Output is gathered and written in blocks of this size: a million entries are about 100 MB.
constexpr size_t kBlockBytes = 1 << 20;

// Rounds to the nearest whole number, so that a double a hair below 3 gives 3 and not 2.
int whole_number(const tables::FieldDef& field, const char* record) {
    return static_cast<int>(std::lround(field_number(field, record)));
}

// Amounts are summed as whole cents so that totals stay exact. Rounding matters: 19.99 * 100.0 is
// slightly under 1999 as a double, and a plain cast would make it 1998.
int64_t cents(const tables::FieldDef& field, const char* record) {
    return std::llround(field_number(field, record) * 100.0);
}

// Stored text as UTF-8 with control bytes as blanks.
std::string journal_text(const std::string& stored) {
    std::string text = stored;
    // Done on the stored bytes, before conversion: a line feed left in a name or in details would
    // end the journal line and break the transaction.
    for (char& c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return cp437_to_utf8(text);
}

// A name as part of an account name: no ":" (a sub-account), no run of blanks (two end the
// account name), no blank at either end, no no-break space (code page 437's 0xFF, which hledger
// reads as a blank).
std::string account_part(const std::string& stored) {
    const std::string text = journal_text(stored);
    std::string name;
    // "Cash:  Box " becomes "Cash- Box": the colon turns into a dash, the second blank of the run
    // is skipped, and the one at the end is taken off after the loop.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // In UTF-8 the no-break space is the two bytes C2 A0; both are consumed here and handled
        // below as one ordinary blank.
        if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            c = ' ';
            ++i;
        }
        if (c == ':') c = '-';
        if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
        name += c;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // May be empty, when the stored name was blank; numbered() then leaves the name out.
    return name;
}

// The fields of the entries table the journal reads.
struct EntryFields {
    // These point into the schema's own field list, so the schema must outlive them.
    // entry_fields() fills them by position: a change of order here needs the same change there.
    const tables::FieldDef* ref;
    const tables::FieldDef* book;
    const tables::FieldDef* date;
    const tables::FieldDef* details;
    const tables::FieldDef* received;
    const tables::FieldDef* paid;
    const tables::FieldDef* nominal;
    const tables::FieldDef* rec;
};

// The name must be one of the table's fields, since the index found is used without a check.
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

// The number always comes first, which keeps two accounts of the same name apart: 12 named "Petty
// cash" gives "12 Petty cash", and a number with a missing or blank name gives just "12".
std::string numbered(int number, const std::map<int, std::string>& names) {
    std::string text = std::to_string(number);
    auto found = names.find(number);
    if (found != names.end()) {
        std::string name = account_part(found->second);
        if (!name.empty()) text += " " + name;
    }
    return text;
}

// The account prefix of a book. In "accounts" the number's range decides: 99 is a bank, 100 a
// receivable, 500 a payable, and 1000 or a negative number falls through to equity. Any other
// program has bank books only.
const char* book_kind(const books::ProgramSchema& program, int number) {
    if (program.program != "accounts") return "assets:bank:";
    if (number >= 0 && number <= 99) return "assets:bank:";
    if (number >= 100 && number <= 499) return "assets:receivable:";
    if (number >= 500 && number <= 999) return "liabilities:payable:";
    return "equity:unclassified:";
}

// The hledger type letter for a prefix from book_kind(). The strings are compared in full, so a
// prefix changed there and not here would be declared an asset.
char book_type(const char* kind) {
    if (std::strcmp(kind, "liabilities:payable:") == 0) return 'L';
    if (std::strcmp(kind, "equity:unclassified:") == 0) return 'E';
    return 'A';
}

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The first pass over the entries: each nominal's balance (its type), the books used, and the
// order of the transactions.
struct EntriesSurvey {
    std::map<int, int64_t> nominal_balances;  // paid minus received
    std::set<int> books;
    std::vector<std::pair<uint32_t, uint32_t>> order;  // (date as CCYYMMDD, record number)
};

// The date as a number that sorts by calendar: "20240229" gives 20240229. A blank or impossible
// date sorts as 1 January 1900. The check comes first because stoul throws on text without digits.
uint32_t date_key(const std::string& stored) {
    if (stored.size() != 8 || !valid_stored_date(stored.c_str())) return 19000101;
    return static_cast<uint32_t>(std::stoul(stored));
}

// Writes the journal's directives and transactions, account names made once per number.
class JournalWriter {
  public:
    // All the arguments are kept by reference and must outlive the writer. A commodity that does
    // not start with an ASCII letter counts as a symbol, in line with the two forms
    // valid_journal_commodity() accepts.
    JournalWriter(const books::ProgramSchema& program, const BookNames& names,
                  const EntriesSurvey& survey, const JournalOptions& options, std::ostream& out)
        : program_(program),
          names_(names),
          survey_(survey),
          options_(options),
          symbol_(!options.commodity.empty() &&
                  !std::isalpha(static_cast<unsigned char>(options.commodity[0]))),
          fields_(entry_fields(program)),
          out_(out) {
        // The buffer is flushed only after an entry has taken it past the block size; the extra
        // room lets that last entry fit, as a rule, without a reallocation.
        buffer_.reserve(kBlockBytes + 4096);
    }

    // To be called once, before the first write_entry(), so that accounts and tags are declared
    // ahead of their use.
    void write_heading() {
        buffer_ += "; The " + program_.program +
                   " books as a journal, written by homebooks export --journal.\n";
        if (options_.period)
            buffer_ += "; Only the entries dated " + options_.period->text() + ".\n";
        buffer_ +=
            "; Books and ledger accounts: received minus paid; nominal accounts: paid "
            "minus received.\n\n";
        if (options_.commodity.empty()) {
            buffer_ += "commodity 1000.00\n";
        } else {
            buffer_ += "commodity " + options_.commodity + "\n    format ";
            // 100000 cents make the sample amount "£1000.00" or "1000.00 GBP", which shows hledger
            // the symbol's side and the two decimals.
            append_amount(buffer_, 100000);
            buffer_ += "\n";
        }
        buffer_ += "tag ref\ntag details\n\n";
        for (int book : survey_.books) {
            const char* kind = book_kind(program_, book);
            write_account(book_account(book), book_type(kind));
        }
        for (const auto& [nominal, balance] : survey_.nominal_balances) {
            // The balance is paid minus received: 500.00 received and 20.00 paid give -48000, a
            // revenue (R). Zero or more is an expense (X).
            write_account(nominal_account(nominal), balance < 0 ? 'R' : 'X');
        }
        buffer_ += '\n';
    }

    // Appends one transaction: the date, mark, code and description on one line, then comment
    // lines, then the two postings. The comments must stay between the first line and the postings
    // to belong to the transaction as a whole.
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
            // first_undated_ starts at 0, which no record number is below, so the count is what
            // tells that this is the first one.
            if (undated_ == 0 || recno < first_undated_) first_undated_ = recno;
            ++undated_;
        }
        // The star is hledger's mark for a cleared transaction.
        if (whole_number(*fields_.rec, record) > 0) buffer_ += " *";
        std::string reference = journal_text(field_text(*fields_.ref, record));
        std::string details = journal_text(field_text(*fields_.details, record));
        // ")" would end the code: such a reference goes into a tag.
        const bool reference_as_code = reference.find(')') == std::string::npos;
        std::string code = reference_as_code ? reference : "";
        std::string description = details;
        // hledger ends the description at ";": "," takes its place, the details go whole into
        // a tag.
        const bool details_in_tag = details.find(';') != std::string::npos;
        std::replace(description.begin(), description.end(), ';', ',');
        // Leading blanks are dropped; details that are blank throughout give no description at
        // all.
        size_t first = description.find_first_not_of(' ');
        // A description that would read as a status mark or a code gets an empty code first.
        if (code.empty() && first != std::string::npos &&
            (description[first] == '(' || description[first] == '*' || description[first] == '!')) {
            buffer_ += " ()";
        }
        if (!code.empty()) buffer_ += " (" + code + ")";
        if (first != std::string::npos) buffer_ += " " + description.substr(first);
        buffer_ += '\n';
        if (!dated) {
            // Quotes the field's bytes at their full width straight from the record, so that the
            // reader sees just what the books hold, blanks included.
            buffer_ += "    ; record " + std::to_string(recno) + ", date in the books: \"" +
                       journal_text(std::string(record + fields_.date->offset,
                                                static_cast<size_t>(fields_.date->length))) +
                       "\"\n";
        }
        if (!reference_as_code) buffer_ += "    ; ref: " + reference + "\n";
        if (details_in_tag) buffer_ += "    ; details: " + details + "\n";
        // An entry with 12.50 paid and nothing received gives -1250: "-12.50" on the book and
        // "12.50" on the nominal account. The two postings always cancel out, as hledger requires
        // of a transaction.
        int64_t amount = cents(*fields_.received, record) - cents(*fields_.paid, record);
        write_posting(book_account(whole_number(*fields_.book, record)), amount);
        write_posting(nominal_account(whole_number(*fields_.nominal, record)), -amount);
        buffer_ += '\n';
        if (buffer_.size() >= kBlockBytes) flush();
    }

    // Must be called after the last entry, or what is still in the buffer is lost. A stream keeps
    // its failure state, so a block that failed earlier also shows up here as false.
    bool finish() {
        flush();
        out_.flush();
        return static_cast<bool>(out_);
    }

    uint64_t undated() const { return undated_; }
    // 0 while undated() is 0.
    uint32_t first_undated() const { return first_undated_; }

  private:
    void write_account(const std::string& account, char type) {
        buffer_ += "account " + account + "\n    ; type: ";
        buffer_ += type;
        buffer_ += '\n';
    }

    // -5 with "£" gives "-£0.05", and with "GBP" "-0.05 GBP". The sign is written separately
    // because -5 / 100 is 0 and would lose it. Negating as unsigned keeps even the lowest int64_t
    // value from overflowing.
    void append_amount(std::string& out, int64_t value) const {
        if (value < 0) out += '-';
        if (symbol_) out += options_.commodity;
        uint64_t magnitude =
            value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        char digits[32];
        int n = std::snprintf(digits, sizeof digits, "%llu.%02llu",
                              static_cast<unsigned long long>(magnitude / 100),
                              static_cast<unsigned long long>(magnitude % 100));
        out.append(digits, static_cast<size_t>(n));
        if (!symbol_ && !options_.commodity.empty()) out += " " + options_.commodity;
    }

    void write_posting(const std::string& account, int64_t amount) {
        buffer_ += "    ";
        buffer_ += account;
        // Two blanks end an account name in hledger; account_part() makes sure that none occur
        // inside it.
        buffer_ += "  ";
        append_amount(buffer_, amount);
        buffer_ += '\n';
    }

    // The name is built at the first use of a number and then kept. The reference stays good when
    // more accounts are added, since an unordered_map does not move its elements.
    const std::string& book_account(int number) {
        auto found = book_accounts_.find(number);
        if (found != book_accounts_.end()) return found->second;
        return book_accounts_[number] =
                   book_kind(program_, number) + numbered(number, names_.books);
    }

    const std::string& nominal_account(int number) {
        auto found = nominal_accounts_.find(number);
        if (found != nominal_accounts_.end()) return found->second;
        return nominal_accounts_[number] = "nominal:" + numbered(number, names_.nominals);
    }

    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

    const books::ProgramSchema& program_;
    const BookNames& names_;
    const EntriesSurvey& survey_;
    const JournalOptions& options_;
    const bool symbol_;  // the commodity is a symbol, written before the number
    EntryFields fields_;
    std::ostream& out_;
    std::string buffer_;
    std::unordered_map<int, std::string> book_accounts_;
    std::unordered_map<int, std::string> nominal_accounts_;
    uint64_t undated_ = 0;
    uint32_t first_undated_ = 0;
};

// The entries written: those not marked for deletion, and of the period when there is one (an
// entry without a date of the calendar is in no period).
int survey_entries(tables::DbfFile& entries, const EntryFields& fields,
                   const std::optional<Period>& period, EntriesSurvey* survey, std::string* error) {
    return for_each_record(
        entries,
        [&](uint32_t recno, const char* record) {
            // The first byte of a DBF record is its deletion mark.
            if (record[0] == '*') return;
            if (period && !period->contains(record + fields.date->offset)) return;
            survey->nominal_balances[whole_number(*fields.nominal, record)] +=
                cents(*fields.paid, record) - cents(*fields.received, record);
            survey->books.insert(whole_number(*fields.book, record));
            // Collected in file order; export_journal() sorts it before writing.
            survey->order.emplace_back(date_key(field_text(*fields.date, record)), recno);
        },
        error);
}

}  // namespace

// "GBP" and "£" pass. "US$" does not: it is not all letters, and its first character "U" covers
// one byte of three.
bool valid_journal_commodity(const std::string& text) {
    if (text.empty()) return false;
    bool letters = text.size() <= 10 && std::all_of(text.begin(), text.end(), [](char c) {
                       return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                   });
    if (letters) return true;
    utf8proc_int32_t code_point = 0;
    utf8proc_ssize_t length =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                         static_cast<utf8proc_ssize_t>(text.size()), &code_point);
    // The length is negative for malformed UTF-8, so its sign is tested before the cast. It must
    // cover the whole text, which leaves room for exactly one character, of the Unicode category
    // for currency symbols.
    return length > 0 && static_cast<size_t>(length) == text.size() &&
           utf8proc_category(code_point) == UTF8PROC_CATEGORY_SC;
}

// Needs eight digits as CCYYMMDD. The loop stops at the first byte that is not a digit, the
// closing zero included, so a shorter string is not read past its end.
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
    // February gets its 29th day here: "20000229" is valid and "19000229" is not, since 1900 was
    // no leap year.
    int days = kDays[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
    return day <= days;
}

// 0, or another value with the failure described in *error. Undated entries do not make it fail:
// they are written and reported on warnings. When a record cannot be read, out may already hold
// earlier blocks.
int export_journal(const books::ProgramSchema* program, const JournalOptions& options,
                   std::ostream& out, std::ostream& warnings, std::string* error) {
    // Checked before any table is opened, so a bad option costs no reading.
    if (!options.commodity.empty() && !valid_journal_commodity(options.commodity)) {
        *error = "the commodity is a code of letters (GBP) or one currency symbol (£), not \"" +
                 options.commodity + "\"";
        return 1;
    }
    if (program == nullptr) program = program_of_folder(error);
    if (program == nullptr) return 1;
    std::unique_ptr<tables::DbfFile> entries;
    if (int result = open_table_for_reading(*program, program->entries, &entries, error);
        result != 0) {
        return result;
    }
    BookNames names;
    if (int result = read_book_names(*program, &names, error); result != 0) return result;

    EntryFields fields = entry_fields(*program);
    EntriesSurvey survey;
    if (int result = survey_entries(*entries, fields, options.period, &survey, error); result != 0)
        return result;
    // Date order; equal dates in record order.
    std::sort(survey.order.begin(), survey.order.end());

    JournalWriter writer(*program, names, survey, options, out);
    writer.write_heading();
    // Used only for records that cannot be had from the mapping. One buffer serves them all,
    // because write_entry() copies what it needs before the next read overwrites it.
    std::vector<char> buffer(static_cast<size_t>(entries->record_length()));
    for (const auto& [date, recno] : survey.order) {
        const char* record = entries->mapped_record(recno);
        if (record == nullptr) {
            if (entries->read(recno, buffer.data()) != 0) {
                *error = entries->path() + ": cannot read record " + std::to_string(recno);
                return 1;
            }
            record = buffer.data();
        }
        writer.write_entry(recno, record);
    }
    if (!writer.finish()) {
        *error = "cannot write the output";
        return 1;
    }
    // The count is complete only now that every entry has been written.
    if (writer.undated() > 0) {
        warnings << "homebooks: " << writer.undated()
                 << (writer.undated() == 1 ? " entry has" : " entries have")
                 << " a blank or impossible date (first: record " << writer.first_undated()
                 << "): dated " << kUndatedJournalDate << ", the date in the books in a comment\n";
    }
    return 0;
}

}  // namespace homebooks
