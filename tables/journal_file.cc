// The journals' small text files (journal_file.h).
#include "tables/journal_file.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "tables/file.h"

namespace tables {

int write_journal_file(const std::string& draft, const std::string& name, const std::string& text) {
    FileSystem& fs = file_system();
    int os_error = 0;
    std::unique_ptr<File> file = fs.open(draft, OpenMode::kCreateOrTrunc, &os_error);
    bool written =
        file != nullptr && file->write_at(0, text.data(), text.size()) == 0 && file->sync() == 0;
    // Closes the draft before its name changes or goes; does nothing when the open failed.
    file.reset();
    if (written && fs.rename(draft, name) == 0) return 0;
    fs.remove(draft);
    return -1;
}

bool read_journal_file(const std::string& name, std::string* text) {
    int os_error = 0;
    std::unique_ptr<File> file = file_system().open(name, OpenMode::kReadOnly, &os_error);
    if (!file) return false;
    // One byte over the limit makes a longer file show: a count of 4096 is accepted, 4097 is
    // refused.
    char buffer[kMaxJournalBytes + 1];
    int64_t got = file->read_at(0, buffer, sizeof buffer);
    if (got < 0 || size_t(got) > kMaxJournalBytes) return false;
    text->assign(buffer, size_t(got));
    return true;
}

bool split_journal_lines(const std::string& text, std::vector<std::string>* lines) {
    size_t start = 0;
    // Lines are appended, even when the result is false: "a\nb" adds "a", leaves start at 2 of 3
    // and fails; an empty text adds none and succeeds.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines->push_back(text.substr(start, end - start));
    }
    return start == text.size();
}

bool parse_journal_u32(const std::string& text, uint32_t* value) {
    char rest = 0;
    // The %c catches trailing characters: "12x" converts two items, not one, though value is
    // already 12. The first-character test refuses the blanks and signs that sscanf would accept.
    return std::sscanf(text.c_str(), "%" SCNu32 "%c", value, &rest) == 1 && !text.empty() &&
           text[0] >= '0' && text[0] <= '9';
}

int remove_journal_file(const std::string& name, const std::string& draft) {
    FileSystem& fs = file_system();
    // Tried in order: a missing journal already counts as removed, and the rename runs only after
    // a failed remove.
    if (!fs.exists(name) || fs.remove(name) == 0 || fs.rename(name, draft) == 0) return 0;
    return -1;
}

}  // namespace tables
