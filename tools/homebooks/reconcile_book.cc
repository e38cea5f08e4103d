#include "tools/homebooks/reconcile_book.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "tables/dbf.h"
#include "tables/ndx.h"
#include "tools/homebooks/records.h"

namespace homebooks {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number as a numeric field holds it: blanks, an optional "-", digits, blanks. False for
// anything else (then read the slow way).
bool plain_integer(const char* text, int width, int64_t* value) {
    int i = 0;
    while (i < width && text[i] == ' ') ++i;
    bool negative = i < width && text[i] == '-';
    if (negative) ++i;
    int64_t v = 0;
    int digits = 0;
    for (; i < width && is_digit(text[i]); ++i, ++digits) v = v * 10 + (text[i] - '0');
    while (i < width && text[i] == ' ') ++i;
    if (i != width || (negative && digits == 0)) return false;
    *value = negative ? -v : v;
    return true;
}

// The amount of a numeric field in cents as dBASE writes it: blanks, an optional "-", digits, a
// "." and at most two decimals, blanks ("  123.45", "   -0.50"; all blanks is 0). False for
// anything else (then read the slow way).
bool plain_cents(const char* text, int width, int64_t* cents) {
    int i = 0;
    while (i < width && text[i] == ' ') ++i;
    const bool negative = i < width && text[i] == '-';
    if (negative) ++i;
    int64_t whole = 0;
    int digits = 0;
    for (; i < width && is_digit(text[i]); ++i, ++digits) whole = whole * 10 + (text[i] - '0');
    int64_t fraction = 0;
    int decimals = 0;
    if (i < width && text[i] == '.') {
        for (++i; i < width && decimals < 2 && is_digit(text[i]); ++i, ++decimals) {
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    if (decimals == 1) fraction *= 10;
    while (i < width && text[i] == ' ') ++i;
    if (i != width || (negative && digits + decimals == 0)) return false;
    *cents = (negative ? -1 : 1) * (whole * 100 + fraction);
    return true;
}

class EntryFields {
  public:
    explicit EntryFields(const books::ProgramSchema& program) : table_(program.entries) {
        book_ = field(program.entries_book_field.c_str());
        date_ = field("DATE");
        reference_ = field("REF");
        details_ = field("DETAILS");
        received_ = field("NETRECD");
        paid_ = field("NETPAID");
        rec_ = field(table_.field_name(books::FieldRole::kReconciled).c_str());
    }

    int64_t whole(const tables::FieldDef& f, const char* record) const {
        int64_t v = 0;
        if (plain_integer(record + f.offset, f.length, &v)) return v;
        return std::lround(field_number(f, record));
    }

    int64_t cents(const tables::FieldDef& f, const char* record) const {
        int64_t v = 0;
        if (plain_cents(record + f.offset, f.length, &v)) return v;
        return std::llround(field_number(f, record) * 100.0);
    }

    int64_t net(const char* record) const {
        return cents(received_, record) - cents(paid_, record);
    }

    const tables::FieldDef& book() const { return book_; }
    const tables::FieldDef& rec() const { return rec_; }

    BookEntry entry(uint32_t recno, const char* record, int rec) const {
        BookEntry e;
        e.recno = recno;
        e.date = field_text(date_, record);
        e.day =
            e.date.size() == 8 ? static_cast<int32_t>(tables::ndx_julian_day(e.date.c_str())) : 0;
        e.reference = field_text(reference_, record);
        e.details = field_text(details_, record);
        e.cents = net(record);
        e.rec = rec;
        return e;
    }

    // The day of the entry's date, 0 when it has none.
    int32_t day(const char* record) const {
        char date[9];
        std::memcpy(date, record + date_.offset, 8);
        date[8] = '\0';
        return static_cast<int32_t>(tables::ndx_julian_day(date));
    }

  private:
    tables::FieldDef field(const char* name) const {
        return table_.fields[static_cast<size_t>(table_.field_index(name))];
    }

    const books::TableSchema& table_;
    tables::FieldDef book_, date_, reference_, details_, received_, paid_, rec_;
};

constexpr uint32_t kRecordsARead = 4096;

// Counts the record in the cleared balance, and keeps it when a line may pair with it.
void take_record(const EntryFields& fields, const BookWanted& wanted, uint32_t recno,
                 const char* record, ReconcileBook* book) {
    if (record[0] == '*' || fields.whole(fields.book(), record) != wanted.book) return;
    const int rec = static_cast<int>(fields.whole(fields.rec(), record));
    if (rec > 0) book->cleared_cents += fields.net(record);
    if (rec == wanted.month) {
        const int32_t day = fields.day(record);
        if (day < wanted.first_day || day > wanted.last_day) return;
    } else if (rec > 0) {
        return;
    }
    book->entries.push_back(fields.entry(recno, record, rec));
}

}  // namespace

int read_reconcile_book(const books::ProgramSchema& program, const BookWanted& wanted,
                        LockHolder holder, ReconcileBook* book, std::string* error) {
    std::unique_ptr<tables::DbfFile> dbf;
    if (int result = open_table_for_reading(program, program.entries, &dbf, error, holder);
        result != 0) {
        return result;
    }
    const EntryFields fields(program);
    *book = ReconcileBook{};
    book->record_count = dbf->record_count();
    // Read in blocks, not through a mapping: a million records are walked once, and the pages
    // of a mapping would all stay resident to the end of the run.
    const size_t length = static_cast<size_t>(dbf->record_length());
    std::vector<char> block(length * kRecordsARead);
    for (uint32_t first = 1; first <= book->record_count; first += kRecordsARead) {
        const uint32_t n = std::min<uint32_t>(kRecordsARead, book->record_count - first + 1);
        const uint64_t offset =
            static_cast<uint64_t>(dbf->header_length()) + uint64_t(first - 1) * length;
        if (dbf->file().read_at(offset, block.data(), n * length) !=
            static_cast<int64_t>(n * length)) {
            *error = dbf->path() + ": cannot read record " + std::to_string(first);
            return 1;
        }
        for (uint32_t i = 0; i < n; ++i) {
            take_record(fields, wanted, first + i, block.data() + i * length, book);
        }
    }
    return 0;
}

}  // namespace homebooks
