/*
 * Sets a bank statement against a book, marks the entries it clears and reports the result.
 * reconcile_statement reads the rules and the statement and settles the closing balance before
 * reconcile_book opens the books; that reads the entries, pairs the lines, works out the cleared
 * balance and, unless it is a dry run, writes the marks. One ReconcileOutcome is filled in along
 * the way, its paired list running parallel to its lines. The FITIDs of added lines are kept after
 * the table is closed, and the report is written last, when the rest has succeeded.
 */
#include "tools/homebooks/reconcile.h"

#include <algorithm>
#include <unordered_map>

#include "tables/ndx.h"
#include "tables/record_batch.h"
#include "tables/tables.h"
#include "tools/homebooks/entries_writing.h"
#include "tools/homebooks/fitid_store.h"
#include "tools/homebooks/import_reading.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/reconcile_report.h"
#include "tools/homebooks/write_access.h"

namespace homebooks {

namespace {

constexpr const char* kNothingChanged = "nothing reconciled";

// 0 for text that is not eight characters long, a value book_wanted also uses for no day yet.
int32_t day_number(const std::string& date) {
    return date.size() == 8 ? static_cast<int32_t>(tables::ndx_julian_day(date.c_str())) : 0;
}

// The statement's closing balance: --closing, else the statement's own. False with *error when
// there is neither.
bool closing_balance(const ReconcileRequest& request, const Statement& statement,
                     ReconcileOutcome* outcome, std::string* error) {
    if (request.closing) {
        outcome->closing_cents = *request.closing;
        outcome->closing_source = "--closing";
        return true;
    }
    if (!statement.closing) {
        *error = statement.file +
                 ": the statement gives no closing balance (a CSV's balance= column, OFX "
                 "LEDGERBAL): give it with --closing AMOUNT; " +
                 kNothingChanged;
        return false;
    }
    outcome->closing_cents = statement.closing->cents;
    outcome->closing_source = statement.kind == StatementKind::kOfx
                                  ? "the statement's LEDGERBAL"
                                  : "the statement's balance column";
    return true;
}

// The match key of the entry the import made of each OFX line whose FITID it kept.
std::unordered_map<std::string, std::string> imported_keys(const books::ProgramSchema& program,
                                                           int book, std::string* error,
                                                           bool* read) {
    std::unordered_map<std::string, std::string> keys;
    std::vector<FitidRecord> records;
    *read = read_fitids(fitid_file_for(program.entries.name), &records, error);
    for (const FitidRecord& r : records) {
        if (r.book == book) {
            // emplace keeps the first of two records with the same account and FITID.
            keys.emplace(fitid_key(r.account, r.fitid), match_key(r.date, r.cents, r.details));
        }
    }
    return keys;
}

void add_reference(const std::string& text, std::vector<std::string>* references) {
    std::string compared = comparable_reference(text);
    if (compared.empty()) return;
    if (std::find(references->begin(), references->end(), compared) != references->end()) return;
    references->push_back(std::move(compared));
}

std::vector<MatchLine> lines_to_match(const ReconcileOutcome& outcome,
                                      const std::unordered_map<std::string, std::string>& fitids) {
    std::vector<MatchLine> lines;
    for (const ImportLine& line : outcome.lines) {
        MatchLine m;
        m.day = day_number(line.date);
        m.cents = line.cents;
        // A line whose FITID was kept takes the key of the record kept with it, which still holds
        // where this run gives the line other details; other lines make the key from their own
        // date, amount and details.
        auto known = line.source->fitid.empty()
                         ? fitids.end()
                         : fitids.find(fitid_key(line.statement->account, line.source->fitid));
        m.imported_key =
            known != fitids.end() ? known->second : match_key(line.date, line.cents, line.details);
        bool replaced = false;
        add_reference(stored_field(line.source->reference, kReferenceWidth, &replaced),
                      &m.references);
        add_reference(line.reference, &m.references);
        // Leaving out 0.00 lines makes this list shorter than outcome.lines, and pair_lines has to
        // skip the same ones.
        if (line.cents != 0) lines.push_back(std::move(m));
    }
    return lines;
}

std::vector<MatchEntry> entries_to_match(const ReconcileBook& book) {
    std::vector<MatchEntry> entries;
    entries.reserve(book.entries.size());
    // One element for each entry in the same order, so that an index match_lines returns also
    // serves for book.entries.
    for (const BookEntry& e : book.entries) {
        entries.push_back({.recno = e.recno,
                           .day = e.day,
                           .cents = e.cents,
                           .key = match_key(e.date, e.cents, e.details),
                           .reference = comparable_reference(e.reference),
                           .cheque = cheque_number(e.reference)});
    }
    return entries;
}

// Pairs the lines (0.00 ones aside) with the book's entries.
std::vector<size_t> pair_lines(const ReconcileOutcome& outcome,
                               const std::unordered_map<std::string, std::string>& fitids) {
    const std::vector<size_t> matched = match_lines(
        lines_to_match(outcome, fitids), entries_to_match(*outcome.book), outcome.request->days);
    std::vector<size_t> paired(outcome.lines.size(), kNoEntry);
    // k steps through the results and i through the lines: amounts 500, 0 and -200 with results 4
    // and 1 give paired 4, kNoEntry, 1.
    size_t k = 0;
    for (size_t i = 0; i < outcome.lines.size(); ++i) {
        if (outcome.lines[i].cents != 0) paired[i] = matched[k++];
    }
    return paired;
}

// The statement's days, widened by the window: the entries of the month a line may pair with.
BookWanted book_wanted(const ReconcileOutcome& outcome) {
    BookWanted wanted{.book = outcome.request->book, .month = outcome.request->month};
    int32_t first = 0;
    int32_t last = 0;
    for (const ImportLine& line : outcome.lines) {
        const int32_t day = day_number(line.date);
        if (first == 0 || day < first) first = day;
        if (day > last) last = day;
    }
    // Lines from 1 to 31 March 2024 with 7 days either way give 23 February to 7 April.
    // read_reconcile_book applies these limits to entries already marked with the month;
    // outstanding ones are kept whatever their date.
    wanted.first_day = first - outcome.request->days;
    wanted.last_day = last + outcome.request->days;
    return wanted;
}

// The latest date of the statement: of its lines, or of its closing balance when later.
std::string last_date(const Statement& statement) {
    std::string last = statement.closing ? statement.closing->date : "";
    for (const StatementLine& line : statement.lines) last = std::max(last, line.date);
    return last;
}

int64_t cleared_after(const ReconcileOutcome& outcome) {
    // Starts from the entries that had REC above 0 when the book was read and adds what this run
    // clears: 10000 cents, a newly paired entry of -2500 and an added line of 400 make 7900. It is
    // worked out from memory, so a dry run gives the same figure.
    int64_t cleared = outcome.book->cleared_cents;
    for (size_t i = 0; i < outcome.lines.size(); ++i) {
        if (outcome.marks(i)) cleared += outcome.book->entries[outcome.paired[i]].cents;
        if (outcome.adds && outcome.missing(i)) cleared += outcome.lines[i].cents;
    }
    return cleared;
}

bool has_changes(const ReconcileOutcome& outcome) {
    // The same tests as in write_marks: false has to mean that it would stage nothing.
    for (size_t i = 0; i < outcome.lines.size(); ++i) {
        if (outcome.marks(i) || (outcome.adds && outcome.missing(i))) return true;
    }
    return false;
}

// An index keyed on REC would change with the marks; none of the programs' is.
bool marks_change_keys(const books::ProgramSchema& program) {
    const std::string rec = program.entries.field_name(books::FieldRole::kReconciled);
    for (const books::IndexSchema& index : program.entries.indexes) {
        if (index.expression == rec) return true;
    }
    return false;
}

// With the lock held: each entry newly paired gets REC M, and with --add-missing each line
// paired with nothing becomes an entry with REC M, all as one batch. 0, or 1 with *error.
int write_marks(const ReconcileOutcome& outcome, std::string* error) {
    const ReconcileRequest& request = *outcome.request;
    const books::ProgramSchema& program = *request.program;
    bool adding = false;
    for (size_t i = 0; i < outcome.lines.size(); ++i) adding = adding || outcome.missing(i);
    adding = adding && outcome.adds;
    // reconcile_book opened the table with false as the second argument. It is opened again with
    // true when records will be added or an index is keyed on REC; plain marking goes on with the
    // table as it stands.
    if ((adding || marks_change_keys(program)) &&
        !open_entries_for_writing(program, true, kNothingChanged, error)) {
        return 1;
    }
    const FieldHandle rec =
        f4ref(program.entries.field_name(books::FieldRole::kReconciled).c_str());
    bool staged = true;
    for (size_t i = 0; i < outcome.lines.size() && staged; ++i) {
        if (!outcome.marks(i)) continue;
        // The record has to be current before its field is set, and staged before the move to the
        // next. A failure ends the loop.
        staged = table_go(static_cast<int32_t>(outcome.book->entries[outcome.paired[i]].recno)) ==
                 kMoveDone;
        field_assign_int(rec, request.month);
        staged = staged && record_stage_change() == kWriteDone;
    }
    for (size_t i = 0; i < outcome.lines.size() && staged && outcome.adds; ++i) {
        if (outcome.missing(i)) {
            staged = stage_new_entry(program, request.book, outcome.lines[i], request.month);
        }
    }
    // table_write_batch is not called once a step has failed, so a part of the marks is not
    // written on its own.
    if (!staged || table_write_batch() != kWriteDone) {
        *error = program.entries.name + ".DBF: the marks could not be written; " + kNothingChanged;
        return 1;
    }
    return 0;
}

// The FITIDs of the OFX lines added, kept as the import keeps them.
bool keep_added_fitids(const ReconcileOutcome& outcome,
                       const std::unordered_map<std::string, std::string>& known,
                       std::string* error) {
    std::vector<FitidRecord> added;
    for (size_t i = 0; i < outcome.lines.size(); ++i) {
        const ImportLine& line = outcome.lines[i];
        if (!outcome.missing(i) || line.source->fitid.empty()) continue;
        // A FITID kept by an earlier import can still belong to a line with no entry to pair with,
        // such as one deleted since; it is not recorded twice.
        if (known.count(fitid_key(line.statement->account, line.source->fitid)) != 0) continue;
        added.push_back({outcome.request->book, line.statement->account, line.source->fitid,
                         line.date, line.cents, line.details});
    }
    const std::string& table = outcome.request->program->entries.name;
    return added.empty() || add_fitids(fitid_file_for(table), table, added, error);
}

// Reads the book (with the lock when writing), pairs the lines and writes the marks.
int reconcile_book(ReconcileOutcome& outcome, ReconcileBook& book, std::string* error) {
    const ReconcileRequest& request = *outcome.request;
    const books::ProgramSchema& program = *request.program;
    const bool writing = !request.dry_run;
    // Opened for writing before the book is read, so that the entries and record numbers found
    // below are still right when the marks are written.
    if (writing && !open_entries_for_writing(program, false, kNothingChanged, error)) {
        table_close_all();
        return 1;
    }
    // A run that writes nothing lets go of the table without a byte written (no header stamped).
    auto finish = [&](int result) {
        if (writing) table_release_all();
        return result;
    };
    const LockHolder holder = writing ? LockHolder::kThisProcess : LockHolder::kNobody;
    if (int result = read_reconcile_book(program, book_wanted(outcome), holder, &book, error);
        result != 0) {
        return finish(result);
    }
    bool fitids_read = false;
    const auto fitids = imported_keys(program, request.book, error, &fitids_read);
    if (!fitids_read) return finish(1);
    // The order matters: pair_lines reads outcome.book, and cleared_after reads both it and
    // outcome.paired.
    outcome.book = &book;
    outcome.paired = pair_lines(outcome, fitids);
    outcome.first_added = book.record_count + 1;
    outcome.cleared_cents = cleared_after(outcome);
    if (!writing) return 0;
    // The same statement run a second time can end here, its pairs being marked already.
    if (!has_changes(outcome)) return finish(0);
    // Refused before the first byte when this user may not write the books (nothing changed).
    std::vector<std::string> written = table_files(program.entries);
    // The FITID file is included because it is written after the marks, when a refusal would come
    // too late.
    written.push_back(fitid_file_for(program.entries.name));
    if (int refused = refuse_unwritable(written, error)) return finish(refused);
    if (int result = write_marks(outcome, error); result != 0) return finish(result);
    if (table_close_all() != 0) {
        *error = program.entries.name +
                 ".DBF: the marks were written but closing the table failed (homebooks check "
                 "says whether the books are sound)";
        return 1;
    }
    // keep_added_fitids has set *error by now; the text added tells the user that the entries
    // themselves are in the book.
    if (outcome.adds && !keep_added_fitids(outcome, fitids, error)) {
        *error += ": the entries were added but their FITIDs could not be kept";
        return 1;
    }
    return 0;
}

}  // namespace

int reconcile_statement(const ReconcileRequest& request, std::ostream& out, std::string* error) {
    const books::ProgramSchema& program = *request.program;
    ImportRules rules;
    if (!request.rules_path.empty() && !read_rules(request.rules_path, program, &rules, error)) {
        return 1;
    }
    std::vector<Statement> statements;
    if (!read_statements({request.statement_path}, request.rules_path, rules, kNothingChanged,
                         &statements, error)) {
        return 1;
    }
    // outcome holds pointers to the request and this statement, so both must stay in place until
    // the report is written.
    const Statement& statement = statements.front();
    ReconcileOutcome outcome;
    outcome.request = &request;
    outcome.statement = &statement;
    outcome.adds = request.add_missing;
    if (!closing_balance(request, statement, &outcome, error)) return 1;
    for (const StatementLine& line : statement.lines) {
        outcome.lines.push_back(import_line(statement, line, rules));
    }
    outcome.last_date = last_date(statement);
    ReconcileBook book;
    if (int result = reconcile_book(outcome, book, error); result != 0) return result;
    write_reconcile_report(outcome, out);
    // A difference is a result, not a failure: the report is out and any marks written stay.
    // Cleared 79000 against closing 80000 cents gives kExitBalancesDiffer.
    return outcome.cleared_cents == outcome.closing_cents ? 0 : kExitBalancesDiffer;
}

}  // namespace homebooks
