#include "tools/homebooks/backup.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "books/table_set.h"
#include "tables/file.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/fitid_store.h"
#include "tools/homebooks/index_build.h"
#include "tools/homebooks/init_journal.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/write_access.h"

namespace homebooks {

namespace {

namespace fs = std::filesystem;

constexpr size_t kCopyBlock = 1 << 20;
constexpr const char* kBackupsFolder = "backups";

// The local time as CCYY-MM-DD-HHMMSS.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
    return text;
}

std::string in_folder(const std::string& dir, const std::string& name) {
    return (fs::path(dir) / name).string();
}

bool exists_in(const std::string& dir, const std::string& name) {
    return tables::file_system().exists(in_folder(dir, name));
}

// The programs with any file of their set in the folder.
std::vector<const books::ProgramSchema*> sets_in(const std::string& dir) {
    std::vector<const books::ProgramSchema*> sets;
    for (const books::ProgramSchema* program : books::all_schemas()) {
        for (const std::string& name : program->file_names()) {
            if (exists_in(dir, name)) {
                sets.push_back(program);
                break;
            }
        }
    }
    return sets;
}

// The files of a program's books that a backup holds: its ten files, and the FITIDs its imports
// kept beside them (without which a re-import of an OFX statement would add its lines again).
std::vector<std::string> book_files(const books::ProgramSchema& program) {
    std::vector<std::string> names = program.file_names();
    names.push_back(fitid_file_for(program.entries.name));
    return names;
}

std::string names_of(const std::vector<const books::ProgramSchema*>& sets) {
    std::string text;
    for (const books::ProgramSchema* program : sets) {
        text += (text.empty() ? "" : " and ") + program->program;
    }
    return text;
}

// The tables' whole-file locks, taken without waiting and held while the object lives.
class HeldTables {
  public:
    // 0; kExitInUse when a program holds one; 1 when one cannot be opened or locked. *error set.
    int hold(const std::vector<const books::ProgramSchema*>& sets, std::string* error) {
        for (const books::ProgramSchema* program : sets) {
            for (const books::TableSchema* table : program->tables()) {
                const std::string path = table->name + ".DBF";
                if (!tables::file_system().exists(path)) continue;
                int e = 0;
                auto file = tables::file_system().open(path, tables::OpenMode::kReadWrite, &e);
                if (!file) {
                    *error = path + ": " + describe_unopenable(e);
                    return 1;
                }
                const int locked = file->lock(false);
                if (locked == 1) {
                    *error = path + ": " + in_use_text();
                    return kExitInUse;
                }
                if (locked != 0) {
                    *error = path + ": " + error_name(tables::kErrorLockingFile);
                    return 1;
                }
                files_.push_back(std::move(file));
            }
        }
        return 0;
    }

  private:
    std::vector<std::unique_ptr<tables::File>> files_;
};

// A pack a program has not finished yet, or an init cut short: the books are not whole to copy
// or to put aside. 0, or 1 with *error set.
int refuse_unfinished(const std::vector<const books::ProgramSchema*>& sets, std::string* error) {
    for (const books::ProgramSchema* program : sets) {
        if (tables::file_system().exists(init_journal_name(*program))) {
            *error = "an init of " + program->program + " was cut short: homebooks init " +
                     program->program + " completes its files first";
            return 1;
        }
        for (const books::TableSchema* table : program->tables()) {
            const std::string path = table->name + ".DBF";
            if (pack_pending(path)) {
                *error = path + ": " + pack_pending_text(table->name);
                return 1;
            }
        }
    }
    return 0;
}

// Copies a file to a new one, synced. 0, or 1 with *error set (the new file removed again).
int copy_file(const std::string& from, const std::string& to, std::string* error) {
    tables::FileSystem& files = tables::file_system();
    int e = 0;
    auto in = files.open(from, tables::OpenMode::kReadOnly, &e);
    if (!in) {
        *error = from + ": " + describe_unopenable(e);
        return 1;
    }
    auto out = files.open(to, tables::OpenMode::kCreateNew, &e);
    if (!out) {
        *error = to + ": " + error_name(tables::kErrorCreatingFile);
        return 1;
    }
    std::vector<char> buffer(kCopyBlock);
    uint64_t at = 0;
    for (;;) {
        const int64_t got = in->read_at(at, buffer.data(), buffer.size());
        if (got < 0) {
            *error = from + ": " + error_name(tables::kErrorReadingFile);
            break;
        }
        if (got == 0) {
            if (out->sync() == 0) return 0;
            *error = to + ": " + error_name(tables::kErrorWritingFile);
            break;
        }
        if (out->write_at(at, buffer.data(), size_t(got)) != 0) {
            *error = to + ": " + error_name(tables::kErrorWritingFile);
            break;
        }
        at += uint64_t(got);
    }
    out.reset();
    files.remove(to);
    return 1;
}

// Runs check in another folder; its lines to out. check's result.
int check_folder(const std::string& dir, std::ostream& out) {
    std::error_code ignored;
    const fs::path here = fs::current_path();
    fs::current_path(dir, ignored);
    if (ignored) {
        out << dir << ": cannot be entered\n";
        return 1;
    }
    const int result = check_files(out);
    fs::current_path(here, ignored);
    return result;
}

// A folder of that name under backups/ that is not there yet: the name, or the name with "-2",
// "-3", ... after it (two runs within a second).
std::string new_folder_name(const std::string& name) {
    const fs::path base = fs::path(kBackupsFolder) / name;
    std::error_code ignored;
    std::string candidate = base.string();
    for (int n = 2; fs::exists(candidate, ignored); ++n) {
        candidate = base.string() + "-" + std::to_string(n);
    }
    return candidate;
}

// Makes the folder and the folders it is in. 0, or 1 with *error set.
int make_folder(const std::string& dir, std::string* error) {
    std::error_code failed;
    fs::create_directories(dir, failed);
    if (!failed && fs::is_directory(dir)) return 0;
    *error = dir + ": the folder cannot be made";
    return 1;
}

// The names (before the extension) under which a set's files and whatever was left beside
// them lie: its tables, its index files, its init journal.
std::set<std::string> stems_of(const std::vector<const books::ProgramSchema*>& sets) {
    std::set<std::string> stems;
    for (const books::ProgramSchema* program : sets) {
        for (const books::TableSchema* table : program->tables()) {
            stems.insert(table->name);
            for (const books::IndexSchema& index : table->indexes) stems.insert(index.name);
        }
        const std::string journal = init_journal_name(*program);
        stems.insert(journal.substr(0, journal.find('.')));
    }
    return stems;
}

constexpr const char* kRestoreDraft = ".RS_";

std::string restore_draft(const std::string& name) {
    return name.substr(0, name.find('.')) + kRestoreDraft;
}

// Every file of the books folder that belongs to the sets (by its name before the extension),
// restore drafts aside.
std::vector<std::string> files_of_sets_here(const std::vector<const books::ProgramSchema*>& sets) {
    const std::set<std::string> stems = stems_of(sets);
    std::vector<std::string> found;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(".", ignored)) {
        if (!entry.is_regular_file(ignored)) continue;
        const std::string name = entry.path().filename().string();
        const size_t dot = name.find('.');
        if (dot == std::string::npos || name.substr(dot) == kRestoreDraft) continue;
        if (stems.count(name.substr(0, dot)) > 0) found.push_back(name);
    }
    return found;
}

}  // namespace

int backup_books(const std::string& dir, std::ostream& out, std::string* error) {
    const std::vector<const books::ProgramSchema*> sets = sets_in(".");
    if (sets.empty()) {
        *error = "no books of accounts or cashbook in this directory: nothing to back up";
        return 1;
    }
    if (refuse_unfinished(sets, error) != 0) return 1;
    HeldTables held;
    if (int result = held.hold(sets, error); result != 0) return result;
    const std::string target = dir.empty() ? new_folder_name(timestamp()) : dir;
    // The backup's folder (or where it will be made) must take the copies.
    for (const books::ProgramSchema* program : sets) {
        if (int refused = refuse_unwritable(book_files(*program), error, target)) return refused;
    }
    for (const books::ProgramSchema* program : sets) {
        for (const std::string& name : book_files(*program)) {
            if (exists_in(target, name)) {
                *error = target + " already holds " + name + ": no file was copied";
                return 1;
            }
        }
    }
    if (make_folder(target, error) != 0) return 1;
    int copied = 0;
    for (const books::ProgramSchema* program : sets) {
        for (const std::string& name : book_files(*program)) {
            if (!tables::file_system().exists(name)) continue;
            if (copy_file(name, in_folder(target, name), error) != 0) return 1;
            ++copied;
        }
    }
    const int checked = check_folder(target, out);
    out << "backed up the " << names_of(sets) << " books (" << copied << " files) in " << target;
    out << (checked == 0 ? "\n" : "; the copy is not consistent, as the books were not\n");
    return checked == 0 ? 0 : 1;
}

int restore_books(const std::string& dir, std::ostream& out, std::string* error) {
    const std::vector<const books::ProgramSchema*> sets = sets_in(dir);
    if (sets.empty()) {
        *error = dir + " holds no books of accounts or cashbook: nothing was restored";
        return 1;
    }
    std::ostringstream checked;
    if (check_folder(dir, checked) != 0) {
        out << checked.str();
        *error = dir + " is not a consistent backup: nothing was restored";
        return 1;
    }
    // The books' folder must take the backup's files and the books put aside.
    for (const books::ProgramSchema* program : sets) {
        if (int refused = refuse_unwritable(book_files(*program), error)) return refused;
    }
    HeldTables held;
    if (int result = held.hold(sets, error); result != 0) return result;
    // The backup's files go in beside the books first, under draft names.
    tables::FileSystem& files = tables::file_system();
    std::vector<std::string> names;
    for (const books::ProgramSchema* program : sets) {
        for (const std::string& name : book_files(*program)) {
            if (files.exists(restore_draft(name))) files.remove(restore_draft(name));
            // A backup made before any import of OFX statements holds no FITIDs.
            if (name == fitid_file_for(program->entries.name) && !exists_in(dir, name)) continue;
            names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        if (copy_file(in_folder(dir, name), restore_draft(name), error) != 0) {
            for (const std::string& other : names) files.remove(restore_draft(other));
            return 1;
        }
    }
    // Then the books that were here are put aside, and the drafts take their names.
    const std::vector<std::string> here = files_of_sets_here(sets);
    std::string aside;
    if (!here.empty()) {
        aside = new_folder_name("before-restore-" + timestamp());
        if (make_folder(aside, error) != 0) return 1;
        for (const std::string& name : here) {
            if (files.rename(name, in_folder(aside, name)) != 0) {
                *error = name + ": cannot be moved into " + aside +
                         "; restore again to finish (the backup is as it was)";
                return 1;
            }
        }
    }
    for (const std::string& name : names) {
        if (files.rename(restore_draft(name), name) != 0) {
            *error = name + ": cannot be put in place from " + restore_draft(name) +
                     "; restore again to finish (the backup is as it was)";
            return 1;
        }
    }
    out << checked.str();
    out << "restored the " << names_of(sets) << " books from " << dir;
    if (aside.empty()) {
        out << " (no books were here before)\n";
    } else {
        out << "; the books that were here are in " << aside << "\n";
    }
    return 0;
}

}  // namespace homebooks
