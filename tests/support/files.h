// Files, folders and shell commands for tests: a temporary folder that cleans up after itself,
// reading a file whole or by lines, and running a command for its output. Header-only.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

// What the shell command writes on its standard output.
inline std::string command_output(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The lines of a text, without a carriage return at their end.
inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The whole content of a file; nothing when it cannot be read.
inline std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

// The lines of a file; none when it is missing.
inline std::vector<std::string> file_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The text in single quotes for the shell, its own single quotes escaped.
inline std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
  public:
    // The folder is the prefix (e.g. "/tmp/menudemo-") and six random characters; path() is
    // empty when it could not be made.
    explicit TempDir(const std::string& prefix) {
        std::string pattern = prefix + "XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A fresh folder made the current directory for a test that works on the current directory;
// go_back() makes the directory that was current the current one again, remove() takes the
// folder away with everything in it (both happen at the end of its life at the latest).
class WorkFolder {
  public:
    WorkFolder() = default;
    ~WorkFolder() {
        go_back();
        remove();
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Makes the folder (the prefix and six random characters) and enters it; true when both
    // worked.
    bool enter(const std::string& prefix) {
        std::error_code error;
        previous_ = std::filesystem::current_path(error).string();
        if (error) return false;
        std::string pattern = prefix + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return false;
        path_ = pattern;
        return chdir(path_.c_str()) == 0;
    }
    // True when the directory that was current is current again (or nothing was entered).
    bool go_back() {
        if (previous_.empty()) return true;
        bool ok = chdir(previous_.c_str()) == 0;
        previous_.clear();
        return ok;
    }
    // True when the folder is gone (or none was made).
    bool remove() {
        if (path_.empty()) return true;
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        path_.clear();
        return !error;
    }

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};

}  // namespace test_support
