// The rewrite journal of a table <NAME>.DBF. Every file lies beside the table:
//
//   <NAME>.RW$   the journal: while it is there, the side file it names holds the table's kept
//                records for good (the copy's .BAK appears just after it: see step 3a)
//   <NAME>.RW_   the journal's draft: written and synced, then renamed <NAME>.RW$; never read
//   <NAME>.PK_   the pack's side file (scratch: removed once the rewrite is over, whatever the
//                outcome; without a journal naming it, it is a side file never completed)
//   <NAME>.BK_   the copy's side file while it is written: renamed <NAME>.BAK once complete,
//                synced and committed, so that a .BAK is always whole; never named by a journal
//   <NAME>.BAK   the copy's side file, the program's backup file (removed once the table holds
//                the kept records; left for the user when the table changed since a stop)
//
// The journal is eight lines of ASCII text, each ended by "\n", nothing after the last:
//
//   line  example              content
//   ----  -------------------  ---------------------------------------------------------------
//   1     HOMEBOOKS REWRITE 1  format tag and version
//   2     HOMEACC2.DBF         the table
//   3     HOMEACC2.BAK         the side file: <NAME>.BAK with "backup", <NAME>.PK_ with "scratch"
//                              (a journal naming any other file, <NAME>.BK_ too, is refused)
//   4     backup               what the side file is: "backup" or "scratch"
//   5     18                   the side file's record count: the records the table keeps
//   6     24                   the table's record count before the rewrite
//   7     9f0c33a18e2b47d1     FNV-1a (64 bits) over every byte of every record of the table
//                              before the rewrite, deletion flags included; 16 hex digits
//   8     kept                 the stage reached: "kept" or "refilled"
//
// One rewrite writes and syncs in this order (a crash between two steps leaves the files of the
// earlier one):
//
//   step  file         what
//   ----  -----------  ----------------------------------------------------------------------
//   1     side file    created, the kept records appended in record-number order, header
//                      stamped, synced (the copy writes it as <NAME>.BK_, the pack as
//                      <NAME>.PK_)
//   2     indexes      each open index marked "not closed cleanly"
//   3     <NAME>.RW_   written at stage "kept", synced, renamed <NAME>.RW$   <- commit: from
//                      here a crash is finished from the side file
//   3a    <NAME>.BK_   the copy only: renamed <NAME>.BAK (a failure removes the journal and the
//                      draft, and the table is as it was)
//   4     table        emptied in place (same open file, same lock), refilled from the side
//                      file, stamped, synced
//   5     <NAME>.RW_   written at stage "refilled", synced, renamed over <NAME>.RW$
//   6     side file    removed
//   7     <NAME>.RW$   removed (renamed <NAME>.RW_ when it cannot be)
//   8     indexes      rebuilt, which clears their marks
//
// A copy stopped before step 3a leaves at most <NAME>.BK_ (and perhaps the journal), never a part
// of a .BAK nor a .BAK that no journal names, so nothing of it is left for the next copy with
// safety to refuse. The .BAK a journal names is there only whole, and only after the commit:
// a journal whose .BAK is not there, beside a table as it was before the rewrite, belongs to a
// copy stopped between steps 3 and 3a, and goes quietly.
//
// What table_use finds, with the table's lock held, and does:
//
//   <NAME>.RW_, <NAME>.CP_         removed: a journal or an old marker never completed
//   <NAME>.PK_ named by no journal removed: a pack's side file never completed
//   <NAME>.BK_                     removed: a copy's backup never completed
//   journal at "refilled"          the side file removed, then the journal
//   journal at "kept", side file   the journal removed; a table holding neither the kept count
//     not there (a copy stopped    nor the records it had before the rewrite is reported once,
//     before 3a, or removed by     on the side file's name
//     hand)
//   journal at "kept", table as    refilled from the side file, then as at "refilled"
//     before (count and digest
//     as in the journal) or part
//     way through its refill (its
//     records are the side file's
//     first ones)
//   journal at "kept", table       the table left as it is; a scratch side file removed, a .BAK
//     changed since                left for the user; the journal removed
//
// Files of the earlier protocol are read into the same description and finished the same way:
//
//   <NAME>.PK$   a pack's complete side file, its own marker: scratch, stage "kept", the table
//                as before when its unmarked records are exactly the side file's
//   <NAME>.CP$   a copy's marker beside <NAME>.BAK: "COUNT DIGEST KEPT\n" (decimal, 16 hex
//                digits, decimal; KEPT missing in the oldest ones), backup, stage "kept"; one
//                that cannot be read finishes only a table part way through its refill
//   <NAME>.CP_   that marker's draft, removed; <NAME>.PK_ was that pack's draft, removed
#include "tables/rewrite_journal.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/journal_file.h"
#include "tables/table_rewrite.h"
#include "tables/table_state.h"

namespace tables {

namespace {

constexpr const char* kFormatTag = "HOMEBOOKS REWRITE 1";
constexpr const char* kBackupWord = "backup";
constexpr const char* kScratchWord = "scratch";
constexpr const char* kKeptWord = "kept";
constexpr const char* kRefilledWord = "refilled";
constexpr size_t kJournalLines = 8;
std::string journal_draft_name(const std::string& table_name) {
    return with_extension(table_name, ".RW_");
}

// The files of the earlier protocol.
std::string old_pack_side_name(const std::string& table_name) {
    return with_extension(table_name, ".PK$");
}
std::string old_copy_marker_name(const std::string& table_name) {
    return with_extension(table_name, ".CP$");
}
std::string old_copy_draft_name(const std::string& table_name) {
    return with_extension(table_name, ".CP_");
}

std::string journal_text(const RewriteJournal& j) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%" PRIu32 "\n%" PRIu32 "\n%016" PRIx64 "\n", j.kept,
                  j.count_before, j.digest_before);
    return std::string(kFormatTag) + "\n" + j.table + "\n" + j.side + "\n" +
           (j.kind == SideFileKind::kBackup ? kBackupWord : kScratchWord) + "\n" + numbers +
           (j.stage == RewriteStage::kRefilled ? kRefilledWord : kKeptWord) + "\n";
}

bool parse_digest(const std::string& text, uint64_t* value) {
    char rest = 0;
    return text.size() == 16 && std::sscanf(text.c_str(), "%" SCNx64 "%c", value, &rest) == 1;
}

// Reads the journal of table_name; false when it is not a journal of this table's rewrite.
bool parse_journal(const std::string& table_name, const std::string& text, RewriteJournal* j) {
    std::vector<std::string> lines;
    if (!split_journal_lines(text, &lines) || lines.size() != kJournalLines) return false;
    if (lines[0] != kFormatTag || lines[1] != table_name) return false;
    j->table = table_name;
    j->side = lines[2];
    if (lines[3] == kBackupWord && j->side == backup_name(table_name)) {
        j->kind = SideFileKind::kBackup;
    } else if (lines[3] == kScratchWord && j->side == pack_side_name(table_name)) {
        j->kind = SideFileKind::kScratch;
    } else {
        return false;
    }
    j->knows_kept = true;
    j->before = BeforeCheck::kDigest;
    if (!parse_journal_u32(lines[4], &j->kept) || !parse_journal_u32(lines[5], &j->count_before) ||
        !parse_digest(lines[6], &j->digest_before)) {
        return false;
    }
    if (lines[7] == kKeptWord) {
        j->stage = RewriteStage::kKeptWritten;
    } else if (lines[7] == kRefilledWord) {
        j->stage = RewriteStage::kRefilled;
    } else {
        return false;
    }
    j->source = JournalSource::kJournal;
    j->file = journal_name(table_name);
    j->draft = journal_draft_name(table_name);
    return true;
}

// An old pack's complete side file.
RewriteJournal old_pack_journal(const std::string& table_name) {
    RewriteJournal j;
    j.table = table_name;
    j.side = old_pack_side_name(table_name);
    j.kind = SideFileKind::kScratch;
    j.before = BeforeCheck::kUnmarkedAreKept;
    j.source = JournalSource::kOldPackSide;
    j.file = j.side;
    j.draft = pack_side_name(table_name);  // the old pack's draft name, never used to refill
    return j;
}

// An old copy's marker: "COUNT DIGEST [KEPT]". One that cannot be read keeps BeforeCheck::kNone.
RewriteJournal old_copy_journal(const std::string& table_name) {
    RewriteJournal j;
    j.table = table_name;
    j.side = backup_name(table_name);
    j.kind = SideFileKind::kBackup;
    j.source = JournalSource::kOldCopyMarker;
    j.file = old_copy_marker_name(table_name);
    j.draft = old_copy_draft_name(table_name);
    std::string text;
    if (!read_journal_file(j.file, &text)) return j;
    uint32_t count = 0, kept = 0;
    uint64_t digest = 0;
    int fields =
        std::sscanf(text.c_str(), "%" SCNu32 " %" SCNx64 " %" SCNu32, &count, &digest, &kept);
    if (fields >= 2) {
        j.before = BeforeCheck::kDigest;
        j.count_before = count;
        j.digest_before = digest;
    }
    if (fields == 3) {
        j.knows_kept = true;
        j.kept = kept;
    }
    return j;
}

// 0, or -1 after reporting a backup that cannot be removed. An old pack's side file is its own
// marker: it goes with the journal. A scratch side file that stays is a draft once its journal
// is gone, removed by the next table_use.
int remove_side_file(const RewriteJournal& j) {
    FileSystem& fs = file_system();
    if (j.side == j.file || !fs.exists(j.side) || fs.remove(j.side) == 0) return 0;
    if (j.kind == SideFileKind::kScratch) return 0;
    report_error(kErrorRemovingFile, {j.side});
    return -1;
}

// 0, or -1 after reporting. A journal renamed to its draft name is never read again.
int remove_journal(const RewriteJournal& j) {
    if (remove_journal_file(j.file, j.draft) == 0) return 0;
    report_error(kErrorRemovingFile, {j.file});
    return -1;
}

bool names_as_side(const std::vector<RewriteJournal>& found, const std::string& name) {
    for (const RewriteJournal& j : found) {
        if (j.side == name) return true;
    }
    return false;
}

}  // namespace

std::string journal_name(const std::string& table_name) {
    return with_extension(table_name, ".RW$");
}

std::string pack_side_name(const std::string& table_name) {
    return with_extension(table_name, ".PK_");
}

std::string backup_name(const std::string& table_name) {
    return with_extension(table_name, ".BAK");
}

std::string backup_draft_name(const std::string& table_name) {
    return with_extension(table_name, ".BK_");
}

int start_journal(DbfFile& dbf, const std::string& table_name, const std::string& side_name,
                  SideFileKind kind, RewriteJournal* journal) {
    RewriteJournal j;
    j.table = table_name;
    j.side = side_name;
    j.kind = kind;
    j.knows_kept = true;
    j.before = BeforeCheck::kDigest;
    j.count_before = dbf.record_count();
    if (records_digest(dbf, &j.digest_before) != 0) return -1;
    j.file = journal_name(table_name);
    j.draft = journal_draft_name(table_name);
    *journal = j;
    return 0;
}

int write_journal(const RewriteJournal& journal) {
    return write_journal_file(journal.draft, journal.file, journal_text(journal));
}

int retire_rewrite(RewriteJournal& journal) {
    if (journal.source == JournalSource::kJournal && journal.stage != RewriteStage::kRefilled) {
        // Should this fail, the journal still says "kept", and the table, holding the side
        // file's records, is found part way through (completely) and refilled once more.
        journal.stage = RewriteStage::kRefilled;
        write_journal(journal);
    }
    int result = remove_side_file(journal);
    if (remove_journal(journal) != 0) result = -1;
    return result;
}

int abandon_rewrite(const RewriteJournal& journal) {
    int result = journal.kind == SideFileKind::kScratch ? remove_side_file(journal) : 0;
    if (remove_journal(journal) != 0) result = -1;
    return result;
}

bool rewrite_pending(const std::string& table_name) {
    FileSystem& fs = file_system();
    return fs.exists(journal_name(table_name)) || fs.exists(old_pack_side_name(table_name)) ||
           fs.exists(old_copy_marker_name(table_name));
}

bool rewrite_left_behind(const std::string& table_name) {
    FileSystem& fs = file_system();
    return rewrite_pending(table_name) || fs.exists(journal_draft_name(table_name)) ||
           fs.exists(pack_side_name(table_name)) || fs.exists(backup_draft_name(table_name)) ||
           fs.exists(old_copy_draft_name(table_name));
}

int read_pending_rewrites(const std::string& table_name, std::vector<RewriteJournal>* found) {
    FileSystem& fs = file_system();
    const std::string journal = journal_name(table_name);
    if (fs.exists(journal)) {
        std::string text;
        RewriteJournal j;
        if (!read_journal_file(journal, &text) || !parse_journal(table_name, text, &j)) {
            report_error(kErrorReadingFile, {journal});
            return -1;
        }
        found->push_back(j);
    }
    if (fs.exists(old_pack_side_name(table_name))) found->push_back(old_pack_journal(table_name));
    if (fs.exists(old_copy_marker_name(table_name))) found->push_back(old_copy_journal(table_name));
    // Drafts: a journal or old marker never completed, a side file no journal names, a backup
    // never completed.
    for (const std::string& draft :
         {journal_draft_name(table_name), old_copy_draft_name(table_name),
          pack_side_name(table_name), backup_draft_name(table_name)}) {
        if (!names_as_side(*found, draft) && fs.exists(draft)) fs.remove(draft);
    }
    return 0;
}

int records_digest(DbfFile& dbf, uint64_t* digest) {
    uint64_t h = 0xcbf29ce484222325ull;
    std::vector<char> buffer;
    const size_t length = size_t(dbf.record_length());
    for (uint32_t recno = 1; recno <= dbf.record_count(); ++recno) {
        const char* record = record_of(dbf, recno, buffer);
        if (record == nullptr) return -1;
        for (size_t i = 0; i < length; ++i) {
            h ^= uint8_t(record[i]);
            h *= 0x100000001b3ull;
        }
    }
    *digest = h;
    return 0;
}

}  // namespace tables
