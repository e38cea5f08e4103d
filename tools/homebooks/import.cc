/*
 * Imports bank statement lines into one book of a program's entries table and reports what became
 * of each line. Rules and statements are read and every line is given a fate against the book's
 * entries and known FITIDs, all without holding the lock. If there is something to write and it is
 * no dry run, the book is read and the fates decided again under the lock, then entries are
 * appended and FITIDs kept. The fates form one flat list in file and line order, which later steps
 * walk in that same order. Warnings and the report come last, from the final decision.
 */
#include "tools/homebooks/import.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "tables/tables.h"
#include "tools/homebooks/book_names.h"
#include "tools/homebooks/books_reading.h"
#include "tools/homebooks/date_text.h"
#include "tools/homebooks/entries_writing.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/fitid_store.h"
#include "tools/homebooks/import_reading.h"
#include "tools/homebooks/message_text.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/records.h"
#include "tools/homebooks/statement.h"
#include "tools/homebooks/stop_signals.h"
#include "tools/homebooks/stored_text.h"
#include "tools/homebooks/text_encoding.h"
#include "tools/homebooks/write_access.h"

namespace homebooks {

namespace {

// kAlreadyThere covers both a known FITID and an entry found by date, amount and details; kZero
// lines carry no money and are never added.
enum class Fate { kAdd, kAlreadyThere, kZero };

// What the book holds that the lines are matched against.
struct BookEntries {
    // A count rather than a set, because two equal payments on one day are two entries and can
    // answer for two lines.
    std::unordered_map<std::string, int> counts;         // entries by match key
    std::vector<std::pair<std::string, int64_t>> dated;  // (date, received minus paid) of each
    std::vector<FitidRecord> fitids;                     // the book's FITIDs
};

// Replaces *entries with the live records of one book and that book's FITIDs. Returns 0, or a
// nonzero exit status with *error set; holder tells the opening code whether this process already
// has the lock.
int read_book_entries(const books::ProgramSchema& program, int book, LockHolder holder,
                      BookEntries* entries, std::string* error) {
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
    *entries = BookEntries{};
    int result = for_each_record(
        *dbf,
        [&](uint32_t, const char* record) {
            // The first byte of a DBF record is its deletion mark; a deleted entry answers for no
            // line and counts in no balance.
            if (record[0] == '*') return;
            if (std::lround(field_number(book_def, record)) != book) return;
            // Each amount is rounded to whole cents before subtracting, since decimal fractions
            // are not exact in a double: 0.29 * 100.0 is just under 29, and plain truncation would
            // give 28.
            int64_t cents = std::llround(field_number(received, record) * 100.0) -
                            std::llround(field_number(paid, record) * 100.0);
            std::string day = field_text(date, record);
            ++entries->counts[match_key(day, cents, field_text(details, record))];
            entries->dated.emplace_back(day, cents);
        },
        error);
    if (result != 0) return result;
    std::vector<FitidRecord> all;
    if (!read_fitids(fitid_file_for(program.entries.name), &all, error)) return 1;
    for (FitidRecord& record : all) {
        // The file holds the FITIDs of all the program's books; those of other books must not make
        // a line look known here.
        if (record.book == book) entries->fitids.push_back(std::move(record));
    }
    return 0;
}

// Which lines are added: each entry answers for one line, each FITID for one line ever; the
// files are taken in turn, each matched against the book and the files before it.
struct Decision {
    // One fate per line, over all files in order. A loop that reads them with a counter has to
    // advance it for every line, whatever the fate.
    std::vector<Fate> fates;
    std::vector<FitidRecord> new_fitids;  // FITIDs of lines added or found by their text
    size_t adding = 0;
    // Lines known by their FITID whose entry the book no longer has as it came in (edited,
    // deleted, or the books restored from an older copy): not added, but said.
    std::vector<const ImportLine*> known_without_entry;
};

// Gives each line its fate and changes nothing outside the result. A line without a FITID uses up
// a count in all; one with a new FITID uses up a count in unclaimed. Say the book holds one
// hand-typed entry and a file has two lines of the same text with new FITIDs F1 and F2: F1 takes
// the entry and is already there, F2 finds none left and is added, and both FITIDs are recorded.
// The result points into files, which must outlive it unchanged.
Decision decide(const std::vector<std::vector<ImportLine>>& files, int book,
                const BookEntries& entries) {
    Decision decision;
    std::unordered_map<std::string, int> all = entries.counts;
    // Entries that came from a FITID answer for that FITID's line only.
    std::unordered_map<std::string, int> unclaimed = entries.counts;
    // Each known FITID, with the match key of the entry it came in as (empty for a FITID first
    // seen in this run).
    std::unordered_map<std::string, std::string> known;
    for (const FitidRecord& r : entries.fitids) {
        const std::string key = match_key(r.date, r.cents, r.details);
        known.emplace(fitid_key(r.account, r.fitid), key);
        int& left = unclaimed[key];
        // The count can already be 0 when the entry was edited or deleted since its import, and it
        // must not go negative.
        if (left > 0) --left;
    }
    for (const std::vector<ImportLine>& lines : files) {
        // Keys added from this file wait here until its end, so equal lines within one statement
        // do not match each other. With an empty book and two files that each hold the same two
        // payments without FITIDs, the first file adds both and the second finds both.
        std::vector<std::string> added_all;
        std::vector<std::string> added_unclaimed;
        for (const ImportLine& line : lines) {
            Fate fate = Fate::kAdd;
            const std::string key = match_key(line.date, line.cents, line.details);
            const std::string& fitid = line.source->fitid;
            // Tested first, so a zero line uses up no entry and its FITID is not recorded.
            if (line.cents == 0) {
                fate = Fate::kZero;
            } else if (!fitid.empty()) {
                // emplace looks up and registers in one step, so a FITID repeated in this file or
                // a later one is found at once. The account is part of the key, so equal FITIDs of
                // different accounts stay apart.
                auto [at, fresh] = known.emplace(fitid_key(line.statement->account, fitid), "");
                if (!fresh) {
                    fate = Fate::kAlreadyThere;
                    auto held = entries.counts.find(at->second);
                    bool in_book = held != entries.counts.end() && held->second > 0;
                    // An empty key means the FITID was first seen in this run, where no older
                    // entry can be missing, so there is nothing to warn of.
                    if (!at->second.empty() && !in_book) {
                        decision.known_without_entry.push_back(&line);
                    }
                } else {
                    // Recorded even when the line turns out to match an existing entry, so that
                    // the next import knows it by its FITID although the entry's text may have
                    // changed by then.
                    decision.new_fitids.push_back({book, line.statement->account, fitid, line.date,
                                                   line.cents, line.details});
                    int& left = unclaimed[key];
                    if (left > 0) {
                        --left;
                        fate = Fate::kAlreadyThere;
                    }
                }
                // Goes into all but not into unclaimed: a later line without a FITID may match
                // this entry, while one with another FITID may not.
                if (fate == Fate::kAdd) added_all.push_back(key);
            } else {
                int& left = all[key];
                if (left > 0) {
                    --left;
                    fate = Fate::kAlreadyThere;
                } else {
                    added_all.push_back(key);
                    // An entry added without a FITID belongs to none yet, so a line of a later
                    // file that brings one can claim it.
                    added_unclaimed.push_back(key);
                }
            }
            if (fate == Fate::kAdd) ++decision.adding;
            decision.fates.push_back(fate);
        }
        for (const std::string& key : added_all) ++all[key];
        for (const std::string& key : added_unclaimed) ++unclaimed[key];
    }
    return decision;
}

// Stages each new line as an entry and appends them all as one unit.
bool append_lines(const books::ProgramSchema& program, int book,
                  const std::vector<const ImportLine*>& lines) {
    // Everything is staged before the append starts; a line that cannot be staged ends the import
    // before any append is tried.
    for (const ImportLine* line : lines) {
        if (!stage_new_entry(program, book, *line, 0)) return false;
    }
    // Under the batch journal: a stop signal, a refused write or a kill takes the batch back whole.
    return table_append_batch("import", stop_requested) == kBatchAppended;
}

// The trailing space is part of the word, because callers put the book's number straight after it.
const char* book_word(const books::ProgramSchema& program) {
    return program.program == "accounts" ? "account " : "cashbook ";
}

// Warnings for numbers the names table does not name: the book, the suspense nominal, each
// rule's nominal.
void warn_of_unnamed(const ImportRequest& request, const ImportRules& rules, const BookNames& names,
                     std::ostream& warnings) {
    if (names.books.count(request.book) == 0) {
        warnings << "homebooks: warning: " << book_word(*request.program) << request.book
                 << " has no name: a new book? (name it in the names table)\n";
    }
    if (names.nominals.count(rules.suspense) == 0) {
        warnings << "homebooks: warning: rules line " << rules.suspense_line
                 << ": the suspense nominal " << rules.suspense
                 << " has no name (reports show it as not found)\n";
    }
    std::set<int> said;
    for (const MatchRule& rule : rules.matches) {
        // insert runs only for unnamed nominals and fails on a repeat, so two rules with the same
        // unnamed nominal give one warning, at the first rule's line.
        if (names.nominals.count(rule.nominal) != 0 || !said.insert(rule.nominal).second) continue;
        warnings << "homebooks: warning: rules line " << rule.line << ": nominal " << rule.nominal
                 << " has no name\n";
    }
}

// The report of one run: its lines, their counts, the statements' balances.
class ImportReport {
  public:
    // Keeps references, not copies, so everything passed in has to live until write returns.
    ImportReport(const ImportRequest& request, const ImportRules& rules,
                 const std::vector<Statement>& statements,
                 const std::vector<std::vector<ImportLine>>& files, const Decision& decision,
                 const BookEntries& entries, std::ostream& out)
        : request_(request),
          rules_(rules),
          statements_(statements),
          files_(files),
          decision_(decision),
          entries_(entries),
          out_(out),
          added_(request.dry_run ? "would be added" : "added") {}

    // The order matters: write_lines fills the counts that the totals, rule and nominal parts
    // print, and write_not_read notes which ignore rules were used before write_unmatched_rules
    // asks. The counts are not reset, so write is for one call per object.
    void write() {
        write_lines();
        write_totals();
        write_not_read();
        write_by_rule();
        write_by_nominal();
        write_unmatched_rules();
        write_balances();
    }

  private:
    void write_lines() {
        size_t k = 0;
        for (const std::vector<ImportLine>& lines : files_) {
            for (const ImportLine& line : lines) {
                const Fate fate = decision_.fates[k++];
                ++total_;
                if (fate == Fate::kAlreadyThere) ++already_;
                if (fate == Fate::kZero) ++zero_;
                if (fate == Fate::kAdd) {
                    // Only added lines are summed by nominal, while the rule counts below take in
                    // every fate.
                    Added& sum = by_nominal_[line.nominal];
                    ++sum.lines;
                    sum.cents += line.cents;
                }
                // A rule whose lines are all in the book already still counts as having matched.
                // Lines that no rule matched are counted under 0, the suspense nominal's place.
                ++by_rule_[line.rule == nullptr ? 0 : line.rule->line];
                show_line(line, fate);
            }
        }
    }

    void show_line(const ImportLine& line, Fate fate) {
        // With a single statement the file name would be the same on every line, so it is left
        // out.
        if (statements_.size() > 1) out_ << line.statement->file << " ";
        out_ << "line " << line.source->line << ": " << iso_date(line.date) << " "
             << money_text(line.cents) << " \"" << cp437_to_utf8(line.details) << "\" nominal "
             << line.nominal << ": "
             << (fate == Fate::kAdd            ? added_
                 : fate == Fate::kAlreadyThere ? "already in the book"
                                               : "skipped (0.00)");
        if (line.replaced)
            out_ << " (a character with no place in the books' code page stored as ?)";
        out_ << "\n";
    }

    void write_totals() {
        // The count of added lines comes from the decision; the other counts were made by
        // write_lines.
        out_ << counted(total_, "line") << ": " << decision_.adding << " " << added_ << " to "
             << book_word(*request_.program) << request_.book << ", " << already_
             << " already there";
        if (zero_ > 0) out_ << ", " << zero_ << " skipped (0.00)";
        if (request_.dry_run) out_ << " (dry run: nothing changed)";
        out_ << "\n";
    }

    void write_not_read() {
        int top = 0;
        int end = 0;
        std::map<int, int> ignored;
        for (const Statement& s : statements_) {
            top += s.not_read.top;
            end += s.not_read.end;
            // Counts of the same ignore rule are added up over the statements: 2 lines in one file
            // and 3 in another show as 5 for that rules line.
            for (const auto& [line, n] : s.not_read.ignored) ignored[line] += n;
        }
        std::vector<std::string> parts;
        if (top > 0) {
            parts.push_back(counted(static_cast<uint64_t>(top), "line") +
                            " at the top (skip=" + std::to_string(rules_.skip_top) + ")");
        }
        if (end > 0) {
            parts.push_back(counted(static_cast<uint64_t>(end), "line") +
                            " at the end (skip-end=" + std::to_string(rules_.skip_end) + ")");
        }
        for (const auto& [line, n] : ignored) {
            parts.push_back(counted(static_cast<uint64_t>(n), "line") + " ignored (rules line " +
                            std::to_string(line) + ")");
            ignored_rules_.insert(line);
        }
        write_list("not read: ", parts);
    }

    void write_by_rule() {
        std::vector<std::string> parts;
        // Goes through the rules rather than the counts, so the parts follow the rules' order and
        // the suspense count comes after them.
        for (const MatchRule& rule : rules_.matches) {
            auto found = by_rule_.find(rule.line);
            if (found == by_rule_.end()) continue;
            parts.push_back("rules line " + std::to_string(rule.line) + " (match " +
                            shown_text(rule.pattern.written()) + ") " +
                            counted(static_cast<uint64_t>(found->second), "line"));
        }
        if (auto suspense = by_rule_.find(0); suspense != by_rule_.end()) {
            parts.push_back("suspense " + std::to_string(rules_.suspense) + " " +
                            counted(static_cast<uint64_t>(suspense->second), "line"));
        }
        write_list("by rule: ", parts);
    }

    void write_by_nominal() {
        std::vector<std::string> parts;
        for (const auto& [nominal, sum] : by_nominal_) {
            // The sum is net: lines of 500 and -1250 cents under one nominal show as 2 lines and
            // the text for -750.
            parts.push_back(std::to_string(nominal) + " " +
                            counted(static_cast<uint64_t>(sum.lines), "line") + " " +
                            money_text(sum.cents));
        }
        write_list(std::string(added_) + " by nominal: ", parts);
    }

    void write_unmatched_rules() {
        std::vector<std::string> parts;
        for (const MatchRule& rule : rules_.matches) {
            // by_rule_ has a key only for rules that caught a line, so a missing key means the
            // rule was never used.
            if (by_rule_.count(rule.line) != 0) continue;
            parts.push_back("rules line " + std::to_string(rule.line) + " (match " +
                            shown_text(rule.pattern.written()) + ")");
        }
        for (const IgnoreRule& rule : rules_.ignores) {
            if (ignored_rules_.count(rule.line) != 0) continue;
            parts.push_back("rules line " + std::to_string(rule.line) + " (ignore " +
                            shown_text(rule.pattern.written()) + ")");
        }
        write_list("rules that matched no line: ", parts);
    }

    // Each statement's own closing balance beside the book's balance on its day.
    void write_balances() {
        for (const Statement& s : statements_) {
            // Statements that carry no closing balance get no line here.
            if (!s.closing) continue;
            const StatementBalance& bank = *s.closing;
            // The entries were read before this run's append, so the added lines are not among
            // them and are summed separately below. Entries of 10000 and -1250 cents and an added
            // line of -350 give 8400.
            int64_t book = 0;
            for (const auto& [date, cents] : entries_.dated) {
                // Dates are CCYYMMDD text, so comparing strings compares days. Without a balance
                // date every entry counts.
                if (bank.date.empty() || date <= bank.date) book += cents;
            }
            // Starts at 0 again for each statement, because the added lines of all files count
            // towards the book's balance, not just those of this statement.
            size_t k = 0;
            for (const std::vector<ImportLine>& lines : files_) {
                for (const ImportLine& line : lines) {
                    // The fate is the left operand, so k moves on for each line even when the date
                    // test is not reached.
                    bool counts = decision_.fates[k++] == Fate::kAdd &&
                                  (bank.date.empty() || line.date <= bank.date);
                    if (counts) book += line.cents;
                }
            }
            out_ << s.file << ": the statement's balance " << money_text(bank.cents);
            if (!bank.date.empty()) out_ << " on " << iso_date(bank.date);
            out_ << "; " << book_word(*request_.program) << request_.book
                 << (request_.dry_run ? " would then hold " : " holds ") << money_text(book)
                 << (bank.date.empty() ? "" : " on that day");
            if (book != bank.cents) {
                // Shown without a sign, so it does not say which side is higher; the two balances
                // before it do.
                out_ << " (a difference of " << money_text(std::llabs(bank.cents - book)) << ")";
            }
            out_ << "\n";
        }
    }

    void write_list(const std::string& heading, const std::vector<std::string>& parts) {
        // An empty list prints nothing, not even its heading.
        if (parts.empty()) return;
        out_ << heading;
        for (size_t i = 0; i < parts.size(); ++i) out_ << (i == 0 ? "" : ", ") << parts[i];
        out_ << "\n";
    }

    struct Added {
        int lines = 0;
        int64_t cents = 0;
    };

    const ImportRequest& request_;
    const ImportRules& rules_;
    const std::vector<Statement>& statements_;
    const std::vector<std::vector<ImportLine>>& files_;
    const Decision& decision_;
    const BookEntries& entries_;
    std::ostream& out_;
    const char* added_;
    uint64_t total_ = 0;
    uint64_t already_ = 0;
    uint64_t zero_ = 0;
    std::map<int, int> by_rule_;  // rules line (0: suspense) -> lines
    std::map<int, Added> by_nominal_;
    std::set<int> ignored_rules_;
};

// Returns pointers into files in statement order, which becomes the order of staging.
std::vector<const ImportLine*> lines_to_add(const std::vector<std::vector<ImportLine>>& files,
                                            const Decision& decision) {
    std::vector<const ImportLine*> adding;
    size_t k = 0;
    for (const std::vector<ImportLine>& lines : files) {
        for (const ImportLine& line : lines) {
            if (decision.fates[k++] == Fate::kAdd) adding.push_back(&line);
        }
    }
    return adding;
}

// With the lock held: matches the lines again against what the book holds now, appends the new
// entries as one unit, then keeps the new FITIDs.
int write_import(const ImportRequest& request, const std::vector<std::vector<ImportLine>>& files,
                 BookEntries* entries, Decision* decision, std::string* error) {
    const books::ProgramSchema& program = *request.program;
    // Closes the tables on failure too, because part of the opening may have succeeded.
    if (!open_entries_for_writing(program, true, "nothing imported", error)) {
        table_close_all();
        return 1;
    }
    // Read again because a program may have changed the book since the first reading, which held
    // no lock. kThisProcess says that the lock found on the table is our own.
    if (int result =
            read_book_entries(program, request.book, LockHolder::kThisProcess, entries, error);
        result != 0) {
        table_close_all();
        return result;
    }
    *decision = decide(files, request.book, *entries);
    std::vector<const ImportLine*> adding = lines_to_add(files, *decision);
    // Nothing to append counts as success: the run may only have new FITIDs to keep, or the
    // entries may have turned up since the first decision.
    bool appended = adding.empty() || append_lines(program, request.book, adding);
    // The entries go in before their FITIDs. A stop between the two leaves entries that the next
    // import finds by their text; the other way round, the lines would be known and never added.
    // If the append failed, no FITIDs are written.
    bool kept = !appended || decision->new_fitids.empty() ||
                add_fitids(fitid_file_for(program.entries.name), program.entries.name,
                           decision->new_fitids, error);
    // Closed before the outcomes are looked at, so every path below has let go of the tables, and
    // after add_fitids, so the FITID file is replaced while the lock is held.
    bool closed = table_close_all() == 0;
    if (!appended) {
        *error = program.entries.name + ".DBF: the entries could not be written; nothing imported";
        return 1;
    }
    // add_fitids has already put the file and the failure in *error, so this adds to it rather
    // than replacing it.
    if (!kept) {
        *error +=
            ": the entries were added but their FITIDs could not be kept (importing the "
            "file again finds them by date, amount and details)";
        return 1;
    }
    if (!closed) {
        *error = program.entries.name +
                 ".DBF: the entries were added but closing the table failed (homebooks check "
                 "says whether the books are sound)";
        return 1;
    }
    return 0;
}

}  // namespace

// The highest book number by program: 99 for accounts, 9 otherwise. Both fit the limit of 999 that
// the FITID file's reader accepts.
int highest_import_book(const books::ProgramSchema& program) {
    return program.program == "accounts" ? 99 : 9;
}

// Returns 0, or a nonzero exit status with *error set. Everything before write_import only reads,
// so an early return leaves the books as they were. A failure also returns before any warning or
// report is written here.
int import_statement(const ImportRequest& request, std::ostream& out, std::ostream& warnings,
                     std::string* error) {
    const books::ProgramSchema& program = *request.program;
    ImportRules rules;
    if (!read_rules(request.rules_path, program, &rules, error)) return 1;
    std::vector<Statement> statements;
    if (!read_statements(request.statement_paths, request.rules_path, rules, "nothing imported",
                         &statements, error)) {
        return 1;
    }
    std::vector<std::vector<ImportLine>> files;
    // One inner list per statement, even an empty one. The lines refer back to their statement,
    // source line and rule, so statements and rules must not change from here on.
    for (const Statement& statement : statements) {
        std::vector<ImportLine> lines;
        for (const StatementLine& line : statement.lines) {
            lines.push_back(import_line(statement, line, rules));
        }
        files.push_back(std::move(lines));
    }
    BookEntries entries;
    // Read without the lock, which is enough for a dry run and for finding out whether there is
    // anything to write.
    if (int result = read_book_entries(program, request.book, LockHolder::kNobody, &entries, error);
        result != 0) {
        return result;
    }
    BookNames names;
    if (int result = read_book_names(program, &names, error); result != 0) return result;
    Decision decision = decide(files, request.book, entries);
    // New FITIDs alone are a change: lines that all match existing entries add nothing, yet their
    // FITIDs still have to be kept.
    bool changes = decision.adding > 0 || !decision.new_fitids.empty();
    if (changes && !request.dry_run) {
        std::vector<std::string> written = table_files(program.entries);
        written.push_back(fitid_file_for(program.entries.name));
        // Checked for the table's files and the FITID file together before the table is opened for
        // writing, so that a file that cannot be written ends the import before any entry goes in.
        if (int refused = refuse_unwritable(written, error)) return refused;
        // Replaces entries and decision with those made under the lock, so the warnings and the
        // report describe what was really written.
        if (int result = write_import(request, files, &entries, &decision, error); result != 0) {
            return result;
        }
    }
    warn_of_unnamed(request, rules, names, warnings);
    // These lines do not fail the import: they are left out and named, so the user can decide
    // whether the entry was meant to change or go.
    for (const ImportLine* line : decision.known_without_entry) {
        warnings << "homebooks: warning: " << line->statement->file << " line "
                 << line->source->line << ": FITID " << shown_text(line->source->fitid)
                 << " came in before, but the book has no entry of its date, amount and "
                    "details now (changed, deleted, or the books restored from an older copy "
                    "without their "
                 << fitid_file_for(program.entries.name) << "?): not added\n";
    }
    ImportReport(request, rules, statements, files, decision, entries, out).write();
    return 0;
}

}  // namespace homebooks
