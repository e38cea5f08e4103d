/*
 * Builds lists of book files and asks the system whether this user may write them.
 * refuse_unwritable checks the folder first, then each listed file that exists, and stops at the
 * first refusal with its message; it changes nothing itself, so it must run before the command's
 * first write.
 */
#include "tools/homebooks/write_access.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "tables/file.h"

namespace homebooks {

namespace {

bool can(const std::string& path, int mode) {
    return ::access(path.c_str(), mode) == 0;
}

// The folder itself, or the nearest folder on its path that exists (where it will be made).
std::filesystem::path existing_folder(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(folder, error);
    if (error) return folder;
    // With only /a/b existing, /a/b/new/deep climbs to /a/b. The root is its own parent, which
    // ends the loop there.
    while (!std::filesystem::exists(path, error) && path.has_parent_path() &&
           path != path.parent_path()) {
        path = path.parent_path();
    }
    return path.lexically_normal();
}

std::string in_folder(const std::string& folder, const std::string& file) {
    // The current folder adds no "./", so messages show the bare file name.
    return folder == "." ? file : (std::filesystem::path(folder) / file).string();
}

}  // namespace

std::vector<std::string> table_files(const books::TableSchema& table) {
    std::vector<std::string> files = {table.name + ".DBF"};
    for (const books::IndexSchema& index : table.indexes) files.push_back(index.name + ".NDX");
    return files;
}

std::vector<std::string> book_files_present() {
    std::vector<std::string> present;
    for (const books::ProgramSchema* program : books::all_schemas()) {
        for (const std::string& name : program->file_names()) {
            if (tables::file_system().exists(name)) present.push_back(name);
        }
    }
    return present;
}

int refuse_unwritable(const std::vector<std::string>& files, std::string* error,
                      const std::string& folder) {
    if (files.empty()) return 0;
    const std::string nothing_changed = ": nothing was changed";
    // Asked of the system for this user, so that root, a read-only mount (EROFS) and access
    // lists all answer as a write would.
    const std::filesystem::path where = existing_folder(folder);
    // Creating or renaming a file in a folder takes both write and search permission on it.
    if (!can(where.string(), W_OK | X_OK)) {
        std::string name = where.string();
        if (name.size() > 1 && name.back() == '/') name.pop_back();
        *error = name + ": read-only" + nothing_changed;
        return 1;
    }
    for (const std::string& name : files) {
        const std::string file = in_folder(folder, name);
        // A missing file passes: creating it depends on the folder, already checked.
        if (!tables::file_system().exists(file) || can(file, R_OK | W_OK)) continue;
        *error = file + (can(file, R_OK) ? ": read-only" : ": permission denied") + nothing_changed;
        return 1;
    }
    return 0;
}

}  // namespace homebooks
