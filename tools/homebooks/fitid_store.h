// The FITIDs of the OFX lines imported into a program's books, kept beside the entries table in
// a file of the tool's own, <ENTRIES>.FIT (HOMEACC2.FIT, HOMECB.FIT): the tables keep the
// programs' layout, and a line whose FITID came in once is never added again, whatever was made
// of its entry since. Text, one record a line, fields parted by a tab:
//
//   # homebooks: the OFX transactions (FITIDs) imported into HOMEACC2.DBF
//   BOOK <tab> ACCOUNT <tab> FITID <tab> DATE <tab> CENTS <tab> DETAILS
//   1    <tab> 401234%20%2012345678 <tab> 2024010301 <tab> 20240103 <tab> -1250 <tab> CAF%90
//
// BOOK the book's number; ACCOUNT the statement's account (BANKID and ACCTID, may be empty);
// FITID the bank's name for the transaction; DATE (CCYYMMDD), CENTS (received minus paid) and
// DETAILS (code page 437, as stored) those of the entry that answers for it. Every byte outside
// "!" to "~", and "%", is written as %XX. Lines starting with "#" are comments.
//
// The file is replaced whole: written as <ENTRIES>.FI_, synced, and renamed over the old one,
// through the table layer's file system, so that it is always one complete version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace homebooks {

struct FitidRecord {
    int book = 0;
    std::string account;
    std::string fitid;
    std::string date;
    int64_t cents = 0;
    std::string details;
};

// The FITID file of the entries table named (HOMEACC2 -> HOMEACC2.FIT).
std::string fitid_file_for(const std::string& entries_table);

// Reads the records of the file at path; none when there is no such file. False with *error
// ("HOMEACC2.FIT line N: ...") when it cannot be read or a line is not a record.
bool read_fitids(const std::string& path, std::vector<FitidRecord>* records, std::string* error);

// Writes the file anew with the records it holds and the new ones after them. False with
// *error; the file is then as it was.
bool add_fitids(const std::string& path, const std::string& entries_table,
                const std::vector<FitidRecord>& added, std::string* error);

}  // namespace homebooks
