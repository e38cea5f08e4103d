// The batch journal of a table <NAME>.DBF. Both files lie beside the table:
//
//   <NAME>.AP$   the journal: while it is there, a batch of records is being appended, and bytes
//                past the count before it are that batch's, never counted
//   <NAME>.AP_   the journal's draft: written and synced, then renamed <NAME>.AP$; never read
//
// The journal is seven lines of ASCII text, each ended by "\n", nothing after the last:
//
//   line  example             content
//   ----  ------------------  -----------------------------------------------------------------
//   1     HOMEBOOKS APPEND 1  format tag and version
//   2     HOMEACC2.DBF        the table
//   3     import              who appends, in one word (named in the line that says it was
//                             taken back)
//   4     1200                the table's record count before the batch
//   5     20000               the records of the batch
//   6     54                  the record length
//   7     batch               the end of the journal (a journal without it is no journal)
//
// One batch (table_append_batch) writes and syncs in this order; a stop between two steps
// leaves the files of the earlier one:
//
//   step  file         what
//   ----  -----------  ----------------------------------------------------------------------
//   1     <NAME>.AP_   written, synced, renamed <NAME>.AP$   <- from here a stop is taken back
//   2     indexes      each open index marked "not closed cleanly"
//   3     table        the records written after the counted ones, the end marker after them
//   4     indexes      the records' keys put in
//   5     table        synced
//   6     table        the count raised by the batch's records   <- commit: the batch exists
//   7     table        synced
//   8     <NAME>.AP$   removed (renamed <NAME>.AP_ when it cannot be)
//
// A refused write in steps 2 to 6 (an error, a full disk, the file-size limit) or a stop asked
// for takes the keys back, cuts the bytes past the count off and removes the journal at once.
//
// What opening the table finds, with its lock held, before anything reads it:
//
//   <NAME>.AP_                         removed: a journal never completed, so nothing of its
//                                      batch was written
//   journal, count as before           every byte past that count cut off (the indexes were
//                                      marked before the first record went in, and are
//                                      rebuilt as they open); "an import cut short was taken
//                                      back: nothing of it was added"
//   journal, count before + records    the batch was committed: the journal removed
//   journal, any other count, or       the table changed since: left as it is, the journal
//     another record length            removed, and said
//   a journal of another table or      left where it is and said; the table is opened as the
//     none at all                      other rules of opening have it
#include "tables/batch_journal.h"

#include <cstdio>

#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/journal_file.h"
#include "tables/table_state.h"

namespace tables {

namespace {

constexpr const char* kFormatTag = "HOMEBOOKS APPEND 1";
constexpr const char* kEndWord = "batch";
constexpr size_t kJournalLines = 7;

std::string journal_text(const BatchJournal& j) {
    return std::string(kFormatTag) + "\n" + j.table + "\n" + j.what + "\n" +
           std::to_string(j.count_before) + "\n" + std::to_string(j.records) + "\n" +
           std::to_string(j.record_length) + "\n" + kEndWord + "\n";
}

bool one_word(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

bool parse_journal(const std::string& table_name, const std::string& text, BatchJournal* j) {
    std::vector<std::string> lines;
    if (!split_journal_lines(text, &lines) || lines.size() != kJournalLines) return false;
    if (lines[0] != kFormatTag || lines[1] != table_name || lines[6] != kEndWord) return false;
    if (!one_word(lines[2])) return false;
    j->table = table_name;
    j->what = lines[2];
    return parse_journal_u32(lines[3], &j->count_before) &&
           parse_journal_u32(lines[4], &j->records) &&
           parse_journal_u32(lines[5], &j->record_length);
}

// "an import", "a batch".
std::string with_article(const std::string& word) {
    const bool vowel = !word.empty() && std::string("aeiou").find(word[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + word;
}

}  // namespace

std::string batch_journal_name(const std::string& table_name) {
    return with_extension(table_name, ".AP$");
}

std::string batch_journal_draft_name(const std::string& table_name) {
    return with_extension(table_name, ".AP_");
}

int write_batch_journal(const BatchJournal& journal) {
    return write_journal_file(batch_journal_draft_name(journal.table),
                              batch_journal_name(journal.table), journal_text(journal));
}

int remove_batch_journal(const std::string& table_name) {
    return remove_journal_file(batch_journal_name(table_name),
                               batch_journal_draft_name(table_name));
}

bool batch_left_behind(const std::string& table_name) {
    FileSystem& fs = file_system();
    return fs.exists(batch_journal_name(table_name)) ||
           fs.exists(batch_journal_draft_name(table_name));
}

BatchOutcome take_back_cut_batch(DbfFile& dbf, const std::string& table_name) {
    FileSystem& fs = file_system();
    const std::string draft = batch_journal_draft_name(table_name);
    const std::string name = batch_journal_name(table_name);
    if (fs.exists(draft)) fs.remove(draft);
    BatchOutcome outcome;
    if (!fs.exists(name)) return outcome;
    std::string text;
    BatchJournal j;
    if (!read_journal_file(name, &text) || !parse_journal(table_name, text, &j)) {
        outcome.finding = BatchFinding::kUnreadable;
        outcome.line = name + " is not a batch journal of " + table_name + ": left as it is";
        return outcome;
    }
    const uint32_t count = dbf.record_count();
    if (uint32_t(dbf.record_length()) == j.record_length && count == j.count_before) {
        outcome.finding = BatchFinding::kTakenBack;
        if (dbf.truncate_records(count) != kErrorNone) {
            outcome.line = with_article(j.what) +
                           " cut short could not be taken back yet: nothing of it is counted, "
                           "and the next opening tries again";
            return outcome;
        }
        outcome.line = with_article(j.what) + " cut short was taken back: nothing of it was added";
    } else if (uint32_t(dbf.record_length()) == j.record_length &&
               uint64_t(count) == uint64_t(j.count_before) + j.records) {
        outcome.finding = BatchFinding::kCompleted;
    } else {
        outcome.finding = BatchFinding::kChangedSince;
        outcome.line = with_article(j.what) + " cut short named " + std::to_string(j.records) +
                       " records after record " + std::to_string(j.count_before) +
                       "; the table, changed since, was left as it is";
    }
    remove_batch_journal(table_name);
    return outcome;
}

}  // namespace tables
