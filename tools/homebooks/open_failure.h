// Why a table file would not open, in words for the user: missing, truncated (the header
// counts more records than the file holds), or not a dBASE table at all; and whether a pack of
// the table was cut short (its rewrite journal, or a side file or marker of the earlier protocol,
// is still there) or a batch of record changes was (its update journal is there), in which case
// the table may hold only part of its records, or of the batch, until a program opens it and
// finishes the pack or takes the batch back.
#pragma once

#include <string>
#include <vector>

namespace homebooks {

// Why a file could not be opened at all, without the file name, from the file system's
// errno-style error: a directory, not a regular file (a FIFO or device, refused so that nothing
// blocks reading it), or the system's words for the error.
std::string describe_unopenable(int os_error);
// The reason, without the file name, for DbfFile::open's error on path.
std::string describe_open_failure(const std::string& path, int error);

// Why the table or index file at path did not open, in plain words and without the file name:
// "missing", the file system's refusal ("permission denied"), in use by another program, or what
// is wrong with it ("not a readable dBASE table (...)", "not a readable index file (...)");
// `number` is the error the table layer reported for it.
std::string plain_open_failure(const std::string& path, int number);

// For a command that runs the programs' own code over the table layer (homebooks report), in place
// of the table layer's "Error Number" line: a file that will not open is said once, as one line
// "homebooks: FILE: reason" on standard error (plain_open_failure), and once a table has failed
// to open, the failures that only follow from it (its index files and fields asked for with no
// table open) are not said at all. True when the failure was dealt with so; false for any other
// failure, which the caller reports. forget_open_failures() starts a new run.
bool say_open_failure(int number, const std::vector<std::string>& lines);
void forget_open_failures();

// True when another program (accounts or cashbook, or a second copy) holds the table file's
// lock, that is has the books open: what the file holds may then be changing, and its indexes
// are marked as not closed cleanly until the program ends.
bool in_use_elsewhere(const std::string& path);
// The words for it, without the file name.
std::string in_use_text();
// The exit status of a command refused because the books are in use.
constexpr int kExitInUse = 2;

// True when an interrupted pack (or rewrite through the .BAK) of the table file at path is
// pending, or an interrupted batch of record changes (its update journal is there): the
// program's next opening of the table finishes the one or takes back the other.
bool pack_pending(const std::string& path);
// The words for it (which of the two), without the file name.
std::string pack_pending_text(const std::string& table_name);

}  // namespace homebooks
