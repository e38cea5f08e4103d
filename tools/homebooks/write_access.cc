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

std::string folder_name() {
    std::error_code error;
    std::string path = std::filesystem::current_path(error).string();
    return error ? std::string("this folder") : path;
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

int refuse_unwritable(const std::vector<std::string>& files, std::string* error) {
    if (files.empty()) return 0;
    const std::string nothing_changed = ": nothing was changed";
    // Asked of the system for this user, so that root, a read-only mount (EROFS) and access
    // lists all answer as a write would.
    if (!can(".", W_OK | X_OK)) {
        *error = folder_name() + ": read-only" + nothing_changed;
        return 1;
    }
    for (const std::string& file : files) {
        if (!tables::file_system().exists(file) || can(file, R_OK | W_OK)) continue;
        *error = file + (can(file, R_OK) ? ": read-only" : ": permission denied") + nothing_changed;
        return 1;
    }
    return 0;
}

}  // namespace homebooks
