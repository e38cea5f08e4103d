// The init journal of a program's set, in the books folder:
//
//   ACCOUNTS.IN$   the journal (CASHBOOK.IN$ for cashbook): while it is there, the files it
//                  names are each whole, under their draft name or already under their own
//   ACCOUNTS.IN_   its draft: written and synced, then renamed ACCOUNTS.IN$; never read
//
// The journal is ASCII text, lines ended by "\n":
//
//   line   example                                    content
//   -----  -----------------------------------------  ------------------------------------------
//   1      HOMEBOOKS INIT 1                           format tag and version
//   2      accounts                                   the program
//   3      demo=1 entries=2000 seed=1                 what was asked
//   4 ...  HOM31.NX_ HOM31.NDX 1024 9f0c33a18e2b47d1  one line per file: its draft, its name,
//                                                     the draft's size and FNV-1a digest (16 hex
//                                                     digits), in the order they go in place
//   last   end                                        the end of the journal
//
// `homebooks init` writes in this order; a stop between two steps leaves the files of the
// earlier one:
//
//   step  files                     what
//   ----  ------------------------  --------------------------------------------------------
//   1     <TABLE>.DB_, <INDEX>.NX_  each table and index file written whole under its draft
//                                   name and synced
//   2     ACCOUNTS.IN_              written, synced, renamed ACCOUNTS.IN$   <- commit
//   3     the drafts                renamed to their own names, each table's indexes before it
//   4     ACCOUNTS.IN$              removed
//
// What the next init finds and does:
//
//   drafts, no journal            removed (nothing of the set was in place): the set made anew
//   the journal                   each whole draft renamed to its own name, the journal
//                                 removed: the set is complete. A draft that is missing or not
//                                 the one written, or a name taken by a file that is not the
//                                 draft's, stops the completion before anything is touched
//   the journal, none of its      the journal removed: the set made anew
//     files there
#include "tools/homebooks/init_journal.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "tables/file.h"
#include "tables/journal_file.h"

namespace homebooks {

namespace {

constexpr const char* kFormatTag = "HOMEBOOKS INIT 1";
constexpr const char* kEndWord = "end";

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string file_line(const InitFile& f) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %" PRIu64 " %016" PRIx64, f.size, f.digest);
    return f.draft + " " + f.name + numbers;
}

bool parse_file_line(const std::string& line, InitFile* f) {
    char draft[64] = {};
    char name[64] = {};
    char rest = 0;
    if (std::sscanf(line.c_str(), "%63s %63s %" SCNu64 " %" SCNx64 "%c", draft, name, &f->size,
                    &f->digest, &rest) != 4) {
        return false;
    }
    f->draft = draft;
    f->name = name;
    return true;
}

// The journal's text can be longer than a table journal's: one line per file of the set.
bool read_journal(const books::ProgramSchema& program, InitJournal* j) {
    std::string text;
    if (!tables::read_journal_file(init_journal_name(program), &text)) return false;
    std::vector<std::string> lines;
    if (!tables::split_journal_lines(text, &lines) || lines.size() < 4) return false;
    if (lines[0] != kFormatTag || lines[1] != program.program || lines.back() != kEndWord) {
        return false;
    }
    j->program = lines[1];
    j->request = lines[2];
    for (size_t i = 3; i + 1 < lines.size(); ++i) {
        InitFile f;
        if (!parse_file_line(lines[i], &f)) return false;
        j->files.push_back(f);
    }
    return true;
}

bool draft_is_the_one_written(const InitFile& f) {
    uint64_t size = 0;
    uint64_t digest = 0;
    return file_digest(f.draft, &size, &digest) && size == f.size && digest == f.digest;
}

}  // namespace

std::string init_journal_name(const books::ProgramSchema& program) {
    return upper(program.program) + ".IN$";
}

std::string init_journal_draft_name(const books::ProgramSchema& program) {
    return upper(program.program) + ".IN_";
}

bool file_digest(const std::string& path, uint64_t* size, uint64_t* digest) {
    int e = 0;
    std::unique_ptr<tables::File> file =
        tables::file_system().open(path, tables::OpenMode::kReadOnly, &e);
    if (!file) return false;
    uint64_t h = 0xcbf29ce484222325ull;
    uint64_t at = 0;
    std::vector<uint8_t> buffer(1 << 16);
    for (;;) {
        int64_t got = file->read_at(at, buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) break;
        for (int64_t i = 0; i < got; ++i) {
            h ^= buffer[static_cast<size_t>(i)];
            h *= 0x100000001b3ull;
        }
        at += static_cast<uint64_t>(got);
    }
    *size = at;
    *digest = h;
    return true;
}

int write_init_journal(const InitJournal& journal) {
    std::string text =
        std::string(kFormatTag) + "\n" + journal.program + "\n" + journal.request + "\n";
    for (const InitFile& f : journal.files) text += file_line(f) + "\n";
    text += std::string(kEndWord) + "\n";
    const books::ProgramSchema* program = books::find_program(journal.program);
    if (program == nullptr) return -1;
    return tables::write_journal_file(init_journal_draft_name(*program),
                                      init_journal_name(*program), text);
}

int remove_init_journal(const books::ProgramSchema& program) {
    return tables::remove_journal_file(init_journal_name(program),
                                       init_journal_draft_name(program));
}

CutInit complete_cut_init(const books::ProgramSchema& program, std::string* request,
                          std::string* problem) {
    tables::FileSystem& fs = tables::file_system();
    if (fs.exists(init_journal_draft_name(program))) fs.remove(init_journal_draft_name(program));
    const std::string journal_name = init_journal_name(program);
    if (!fs.exists(journal_name)) return CutInit::kNone;
    InitJournal j;
    if (!read_journal(program, &j)) {
        *problem = journal_name + " is not the journal of an init of " + program.program +
                   ": move it away, then run init again";
        return CutInit::kCannotComplete;
    }
    bool any_there = false;
    for (const InitFile& f : j.files)
        any_there = any_there || fs.exists(f.draft) || fs.exists(f.name);
    if (!any_there) {
        remove_init_journal(program);
        return CutInit::kGone;
    }
    // Everything is looked at before anything is renamed.
    std::vector<const InitFile*> to_rename;
    for (const InitFile& f : j.files) {
        const bool draft = fs.exists(f.draft);
        const bool placed = fs.exists(f.name);
        if (placed && !draft) continue;
        if (placed) {
            *problem = f.name + " is there beside the draft " + f.draft +
                       " of an init cut short: neither was touched";
            return CutInit::kCannotComplete;
        }
        if (!draft || !draft_is_the_one_written(f)) {
            *problem = f.draft + (draft ? " is not the file" : " is gone, the file") +
                       " an init cut short wrote, so its set cannot be completed: remove the " +
                       program.program + " files to start again";
            return CutInit::kCannotComplete;
        }
        to_rename.push_back(&f);
    }
    for (const InitFile* f : to_rename) {
        if (fs.rename(f->draft, f->name) != 0) {
            *problem = f->name + ": cannot be put in place from " + f->draft;
            return CutInit::kCannotComplete;
        }
    }
    remove_init_journal(program);
    *request = j.request;
    return CutInit::kCompleted;
}

}  // namespace homebooks
