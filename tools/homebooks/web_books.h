// The books the web view shows, read for one request at a time.
//
// A BooksVisit is one request's look at the books of one folder: it waits until no other visit
// runs (the table layer keeps one process-wide state), puts the folder's files in place of the
// current directory's behind the read-only file system (tools/homebooks/folder_files.h,
// read_only_files.h), and finds whether the books may be read now: not while a program has them
// open, nor while they need the program's repair (a pack cut short, an index not closed
// cleanly), as `homebooks report` finds. Everything it reads goes through the table layer, which
// takes each table's whole-file lock as a shared lock for as long as the table is open, so a
// program started meanwhile waits until the visit has let go of it; nothing is kept open
// between visits and no byte of the books is ever written.
//
//   BooksVisit visit(section);
//   if (visit.state() != BooksState::kReadable) return page_saying(visit.problem());
//   visit.entries([&](EntriesTable& table) { table.walk([&](const EntryView& e) {...}); },
//                 &error);
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "books/book_refs.h"
#include "books/table_set.h"
#include "reports/report.h"
#include "tools/homebooks/book_names.h"
#include "tools/homebooks/folder_files.h"
#include "tools/homebooks/read_only_files.h"
#include "tools/homebooks/report_command.h"

namespace homebooks {

// One folder of books the web view shows: a section of the site.
struct BookSection {
    std::string folder;  // its absolute path
    std::string name;    // the folder's own name, for the pages
    const books::ProgramSchema* program = nullptr;
};

enum class BooksState {
    kReadable,
    kInUse,        // a program has them open
    kNeedsRepair,  // the program would repair them on opening; or they are no longer there
};

// A field's bytes in the entries table's record buffer, which the table's moves fill in place:
// found once, read at each record.
struct StoredField {
    FieldHandle handle = -1;
    const char* bytes = nullptr;
    int length = 0;

    explicit StoredField(FieldHandle field = -1);
    std::string_view text() const;
    int number() const;            // an N field without decimals
    reports::Cents cents() const;  // an N field of money
};

// The entry the entries table is on, its fields read by role, each only when asked for (a walk
// of a million entries reads only what its caller looks at). The texts are the stored bytes
// (code page 437, blank-padded) in the table layer's record buffer: valid until the next move.
class EntryView {
  public:
    int32_t recno() const;
    bool deleted() const;
    std::string_view reference() const { return fields_->reference.text(); }
    std::string_view date() const { return fields_->date.text(); }  // CCYYMMDD, or blanks
    std::string_view details() const { return fields_->details.text(); }
    int book() const { return fields_->book.number(); }
    int nominal() const { return fields_->nominal.number(); }
    // REC: the month the entry passed the bank; 0 or less: outstanding.
    int reconciled() const { return fields_->reconciled.number(); }
    reports::Cents received() const { return fields_->received.cents(); }
    reports::Cents paid() const { return fields_->paid.cents(); }

    struct Fields {
        StoredField reference, date, details, book, nominal, reconciled, received, paid;
    };
    explicit EntryView(const Fields& fields) : fields_(&fields) {}

  private:
    const Fields* fields_;
};

// The entries table while it is open for a visit.
class EntriesTable {
  public:
    explicit EntriesTable(const books::EntryFields& fields);
    // Calls visit on every entry in record order (those marked for deletion too, as the
    // programs' reports count them).
    void walk(const std::function<void(const EntryView&)>& visit);
    // Goes to the entry of that record number; false when there is none. The view is then on it.
    bool go(int32_t recno);
    const EntryView& entry() const { return entry_; }

  private:
    EntryView::Fields fields_;
    EntryView entry_;
};

class BooksVisit {
  public:
    explicit BooksVisit(const BookSection& section);
    ~BooksVisit();
    BooksVisit(const BooksVisit&) = delete;
    BooksVisit& operator=(const BooksVisit&) = delete;

    const BookSection& section() const { return section_; }
    // What a read that found the books taken since the visit began (kExitInUse) makes of it.
    void mark_in_use();
    BooksState state() const { return state_; }
    // For a state other than kReadable: what is wrong and what to do, in words for the page.
    const std::string& problem() const { return problem_; }

    // The names of the books and nominal accounts. 0, or 1 with *error set.
    int names(BookNames* names, std::string* error);
    // Opens the entries table, runs work on it and lets go of it. 0; 1 with *error set to what
    // the table layer reported (work has then seen what could be read).
    int entries(const std::function<void(EntriesTable&)>& work, std::string* error);
    // The program's report, printed to out as `homebooks report` prints it (run_report's
    // results), with only the entries of the period when one is given.
    int report(const ReportEntry& report, const std::optional<Period>& period, std::ostream& out,
               std::string* error);
    // Runs work on the program's references after its start-up, as `homebooks report monthly`
    // gathers its figures (run_on_books' results).
    int on_books(const std::function<void(const books::BookRefs&)>& work, std::string* error);

  private:
    std::unique_lock<std::mutex> turn_;
    const BookSection& section_;
    tables::FileSystem& files_before_;
    FolderFileSystem folder_;
    ReadOnlyFileSystem read_only_;
    BooksState state_ = BooksState::kReadable;
    std::string problem_;
};

}  // namespace homebooks
