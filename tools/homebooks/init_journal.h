// The init journal: what `homebooks init` writes once every file of a set lies whole under its
// draft name, before the first of them takes its own name, so that an init stopped while it puts
// them in place leaves a set the next init recognises as its own and completes. The layout and
// the order of the steps are drawn in init_journal.cc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "books/table_set.h"

namespace homebooks {

// One file of the set: its draft, its own name, and the draft's size and digest when it was
// complete.
struct InitFile {
    std::string draft;  // "HOM31.NX_"
    std::string name;   // "HOM31.NDX"
    uint64_t size = 0;
    uint64_t digest = 0;
};

struct InitJournal {
    std::string program;  // "accounts"
    std::string request;  // what was asked, in words: "demo=1 entries=2000 seed=1"
    std::vector<InitFile> files;
};

// "ACCOUNTS.IN$" and its draft "ACCOUNTS.IN_".
std::string init_journal_name(const books::ProgramSchema& program);
std::string init_journal_draft_name(const books::ProgramSchema& program);

// The size and digest (FNV-1a, 64 bits) of a file's bytes. False when it cannot be read.
bool file_digest(const std::string& path, uint64_t* size, uint64_t* digest);

// Writes the journal under its draft name, synced, and renames it into place. 0, or -1.
int write_init_journal(const InitJournal& journal);
// 0, or -1 when the journal is still there.
int remove_init_journal(const books::ProgramSchema& program);

// What an init found of one cut short before it, and did.
enum class CutInit {
    kNone,           // no journal: drafts alone are an init stopped before it put anything in
                     // place, removed as leftovers by the next
    kCompleted,      // every file of the set is in place now; *request says what was asked
    kGone,           // nothing the journal names is there any more: the journal was removed
    kCannotComplete  // a draft is missing or not the one written, or a name is taken by a file
                     // not made by that init: nothing was touched; *problem says which
};

// Completes the set an init of the program cut short, when the journal is there: each draft that
// is whole (its size and digest as the journal says) takes its own name; files already under
// their names stay as they are (a program may have opened them since).
CutInit complete_cut_init(const books::ProgramSchema& program, std::string* request,
                          std::string* problem);

}  // namespace homebooks
