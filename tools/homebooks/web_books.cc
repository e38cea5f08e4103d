#include "tools/homebooks/web_books.h"

#include <malloc.h>

#include <sstream>

#include "books/book_refs_binding.h"
#include "reports/report_text.h"
#include "tables/error_hook.h"
#include "tables/file.h"
#include "tables/tables.h"
#include "tools/homebooks/open_failure.h"

namespace homebooks {

namespace {

// One visit at a time: the table layer, the file system it reads through and the report frame
// are the process's own.
std::mutex& visit_turn() {
    static std::mutex turn;
    return turn;
}

// What the table layer reported during the visit's own reading, one line each.
std::string& reported_text() {
    static std::string text;
    return text;
}

int collect_report(int number, const std::vector<std::string>& lines) {
    std::string& text = reported_text();
    if (!text.empty()) text += "; ";
    text += tables::error_text(number);
    for (const std::string& line : lines) text += " " + line;
    return 0;
}

// A whole number as the table layer stores it in an N field without decimals: blanks, an
// optional sign and digits. Anything else is read through the layer.
int stored_number(const char* text, int length, FieldHandle field) {
    int at = 0;
    while (at < length && text[at] == ' ') ++at;
    bool negative = at < length && text[at] == '-';
    if (negative) ++at;
    int value = 0;
    int digits = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at++] - '0');
        ++digits;
    }
    if (at != length || (digits == 0 && negative)) return field_int(field);
    return negative ? -value : value;
}

reports::Cents stored_amount(const char* text, int length, FieldHandle field) {
    reports::Cents cents = 0;
    if (reports::plain_cents(text, length, &cents)) return cents;
    return reports::cents_of(field_double(field));
}

}  // namespace

StoredField::StoredField(FieldHandle field)
    : handle(field), bytes(field_ptr(field)), length(field_len(field)) {}

std::string_view StoredField::text() const {
    return bytes ? std::string_view(bytes, static_cast<size_t>(length)) : std::string_view();
}

int StoredField::number() const {
    return bytes ? stored_number(bytes, length, handle) : 0;
}

reports::Cents StoredField::cents() const {
    return bytes ? stored_amount(bytes, length, handle) : 0;
}

int32_t EntryView::recno() const {
    return table_recno();
}

bool EntryView::deleted() const {
    return record_deleted() == 1;
}

// The fields' places in the record buffer are looked up once: a walk of a million entries
// spends its time in the moves, not in finding fields.
EntriesTable::EntriesTable(const books::EntryFields& fields)
    : fields_{.reference = StoredField(fields.reference),
              .date = StoredField(fields.date),
              .details = StoredField(fields.details),
              .book = StoredField(fields.book),
              .nominal = StoredField(fields.nominal),
              .reconciled = StoredField(fields.reconciled),
              .received = StoredField(fields.received),
              .paid = StoredField(fields.paid)},
      entry_(fields_) {}

void EntriesTable::walk(const std::function<void(const EntryView&)>& visit) {
    for (MoveResult r = table_top(); r == kMoveDone && !table_eof(); r = table_skip(1)) {
        visit(entry_);
    }
}

bool EntriesTable::go(int32_t recno) {
    return recno >= 1 && recno <= table_reccount() && table_go(recno) == kMoveDone;
}

BooksVisit::BooksVisit(const BookSection& section)
    : turn_(visit_turn()),
      section_(section),
      files_before_(tables::file_system()),
      folder_(files_before_, section.folder),
      read_only_(folder_) {
    tables::set_file_system(&read_only_);
    std::string error;
    const int readable = books_readable(*section.program, &error);
    if (readable == kExitInUse) {
        mark_in_use();
    } else if (readable != 0) {
        state_ = BooksState::kNeedsRepair;
        problem_ = error;
    }
}

void BooksVisit::mark_in_use() {
    state_ = BooksState::kInUse;
    problem_ =
        "The books are open in " + section_.program->program + ": close it to see them here.";
}

BooksVisit::~BooksVisit() {
    tables::set_file_system(&files_before_);
    // What the visit gathered (the keys of a million entries) goes back to the system, so that
    // the server stays small between requests.
    ::malloc_trim(0);
}

int BooksVisit::names(BookNames* names, std::string* error) {
    return read_book_names(*section_.program, names, error);
}

int BooksVisit::entries(const std::function<void(EntriesTable&)>& work, std::string* error) {
    const books::TableSchema& schema = section_.program->entries;
    reported_text().clear();
    tables::set_error_reporter(&collect_report);
    table_init();
    books::BookRefs refs;
    if (table_use(schema.name.c_str()) >= 0) {
        index_select(-1);
        for (size_t i = 0; i < schema.fields.size(); ++i) {
            FieldHandle* slot =
                books::field_slot(refs, books::TableRole::kEntries, schema.field_roles[i]);
            if (slot != nullptr) *slot = f4ref(schema.fields[i].name.c_str());
        }
        EntriesTable table(refs.entries);
        if (reported_text().empty()) work(table);
    }
    table_release_all();
    tables::set_error_reporter(nullptr);
    if (reported_text().empty()) return 0;
    *error = schema.name + ".DBF: " + reported_text();
    return 1;
}

int BooksVisit::report(const ReportEntry& report, const std::optional<Period>& period,
                       std::ostream& out, std::string* error) {
    ReportRequest request;
    request.program = section_.program;
    request.report = &report;
    request.period = period;
    return run_report(request, out, error);
}

int BooksVisit::on_books(const std::function<void(const books::BookRefs&)>& work,
                         std::string* error) {
    std::ostringstream printer;  // nothing prints on it
    return run_on_books(*section_.program, reports::UnattendedRun{}, printer, work, error);
}

}  // namespace homebooks
