// The rewrite journal: the one description, on disk, of a rewrite of a table through a side file
// that holds its kept records (table_pack through "<NAME>.PK_", table_copy_via_backup through
// "<NAME>.BAK"), written the same way for both, so that table_use can finish or discard a rewrite
// a crash cut short. The layout and the order of writes are drawn in rewrite_journal.cc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/dbf.h"

namespace tables {

// What happens to the side file once the rewrite is over.
enum class SideFileKind {
    kScratch,  // the pack's side file: removed whatever table_use finds
    kBackup,   // the .BAK the user keeps: left alone when the table changed since the stop
};

enum class RewriteStage {
    kKeptWritten,  // the side file is complete; the table is as it was, or part way refilled
    kRefilled,     // the table holds the kept records; the side file and journal remain
};

// How table_use tells the table as it was before the rewrite from a table changed since.
enum class BeforeCheck {
    kNone,             // it cannot: only a table part way through its refill is finished
    kDigest,           // by count_before and digest_before
    kUnmarkedAreKept,  // its unmarked records are exactly the side file's (the old pack's way)
};

// Which file a description was read from.
enum class JournalSource {
    kJournal,        // "<NAME>.RW$"
    kOldPackSide,    // an old pack's "<NAME>.PK$", which is its own side file
    kOldCopyMarker,  // an old copy's "<NAME>.CP$" beside its .BAK
};

struct RewriteJournal {
    std::string table;  // the table file, e.g. "HOMEACC2.DBF"
    std::string side;   // the side file holding the kept records
    SideFileKind kind = SideFileKind::kScratch;
    RewriteStage stage = RewriteStage::kKeptWritten;
    bool knows_kept = false;
    uint32_t kept = 0;  // the side file's record count, when knows_kept
    BeforeCheck before = BeforeCheck::kNone;
    uint32_t count_before = 0;
    uint64_t digest_before = 0;
    JournalSource source = JournalSource::kJournal;
    std::string file;   // the file the description lives in
    std::string draft;  // what that file is renamed to when it cannot be removed (never read)
};

// The file names of the journal and of the two side files, and the name the backup is written
// under until it is complete (a journal never names it).
std::string journal_name(const std::string& table_name);       // "<NAME>.RW$"
std::string pack_side_name(const std::string& table_name);     // "<NAME>.PK_"
std::string backup_name(const std::string& table_name);        // "<NAME>.BAK"
std::string backup_draft_name(const std::string& table_name);  // "<NAME>.BK_"

// A new journal at stage kKeptWritten for a rewrite of the table through side_name, with the
// table's count and digest as they are now (kept is filled in once the side file is written).
// 0, or -1 when a record cannot be read.
int start_journal(DbfFile& dbf, const std::string& table_name, const std::string& side_name,
                  SideFileKind kind, RewriteJournal* journal);

// Writes the journal under its draft name, syncs it and renames it over "<NAME>.RW$". 0, or -1
// (nothing reported; the journal as it was stays, and no draft is left).
int write_journal(const RewriteJournal& journal);

// The table holds the kept records: moves a journal to stage kRefilled (when it is one of the
// current format and not there yet; best effort), removes the side file, then the journal. 0, or
// -1 after reporting a file that could not be removed.
int retire_rewrite(RewriteJournal& journal);
// The rewrite is not finished (the table changed since, or its side file is gone): removes the
// journal and a scratch side file; a backup stays for the user. 0, or -1 after reporting.
int abandon_rewrite(const RewriteJournal& journal);

// True when a rewrite of the table is pending: a journal, or a side file or marker of the old
// protocol that holds the kept records for good. Until a program opens the table with its lock
// and finishes it, the table may hold only part of its records.
bool rewrite_pending(const std::string& table_name);

// True when table_use has something to finish or clear up: a pending rewrite, or a draft (of
// the journal, of the pack's side file, of the backup).
bool rewrite_left_behind(const std::string& table_name);

// Reads every pending rewrite of the table into descriptions (the journal first, then the files
// of the old protocol), and removes drafts that none of them names (a backup's draft is never
// named, so it always goes). 0, or -1 after reporting a
// journal that cannot be read or does not belong to the table: the table must not be used then,
// since it may be part way through its refill.
int read_pending_rewrites(const std::string& table_name, std::vector<RewriteJournal>* found);

// FNV-1a over the bytes of every record, deletion marks included. 0, or -1 when a record cannot
// be read.
int records_digest(DbfFile& dbf, uint64_t* digest);

}  // namespace tables
