/*
 * Turns a finished ReconcileOutcome into text, reading it and changing nothing in it. One Report
 * object writes the sections in a fixed order: the pairs, missing lines and outstanding entries
 * are counted as they are listed, and the summary prints those counts, so it has to come after
 * them. Whether a line is skipped, newly marked or missing is decided by the outcome's own
 * methods. A dry run takes the same path and differs only in wording.
 */
#include "tools/homebooks/reconcile_report.h"

#include <cstdlib>

#include "tools/homebooks/date_text.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/message_text.h"

namespace homebooks {

namespace {

// An entry may have a blank date; it is caught here so that iso_date gets only dates that are
// filled in.
std::string shown_date(const std::string& date) {
    return date.empty() ? "(no date)" : iso_date(date);
}

// Text from the books is in code page 437 and is converted for output. A blank reference is left
// out whole, with its separating blank.
std::string entry_text(const BookEntry& e) {
    std::string text = "entry ";
    text += std::to_string(e.recno);
    text += ' ';
    text += shown_date(e.date);
    if (!e.reference.empty()) {
        text += ' ';
        text += cp437_to_utf8(e.reference);
    }
    text += ' ';
    text += quoted(cp437_to_utf8(e.details));
    text += ' ';
    text += grouped_money_text(e.cents);
    return text;
}

// The details are the statement's own, not the form the import would store, and so are not
// converted from code page 437.
std::string line_text(const ImportLine& line) {
    return "line " + std::to_string(line.source->line) + ": " + shown_date(line.date) + " " +
           quoted(line.source->details) + " " + grouped_money_text(line.cents);
}

// Holds a reference to the outcome, which must outlive it. The entries' REC values must still be
// those read before the marking, since both the wording of the pairs and the choice of outstanding
// entries depend on them.
class Report {
  public:
    Report(const ReconcileOutcome& o, std::ostream& out)
        : o_(o),
          out_(out),
          book_("book " + std::to_string(o.request->book)),
          month_(std::to_string(o.request->month)),
          dry_(o.request->dry_run) {}

    void write() {
        write_heading();
        write_pairs();
        write_missing();
        write_outstanding();
        write_summary();
        write_balances();
    }

  private:
    void write_heading() {
        const Statement& s = *o_.statement;
        out_ << s.file << ": " << counted(s.lines.size(), "line") << " ("
             << statement_kind_name(s.kind) << ")";
        // A statement without lines has no first date, and front() on an empty vector is
        // undefined.
        if (!o_.lines.empty()) {
            std::string first = o_.lines.front().date;
            // The lines may come in any date order, so the earliest is searched for; as CCYYMMDD
            // text, dates compare in calendar order.
            for (const ImportLine& line : o_.lines) first = std::min(first, line.date);
            out_ << " from " << iso_date(first) << " to " << iso_date(o_.last_date);
        }
        out_ << "; " << book_ << ", month " << month_ << ", dates within "
             << counted(static_cast<uint64_t>(o_.request->days), "day") << "\n";
    }

    void write_pairs() {
        out_ << "paired with entries of " << book_
             << " (statement line, entry, date, reference, details, amount):\n";
        bool any = false;
        for (size_t i = 0; i < o_.lines.size(); ++i) {
            const ImportLine& line = o_.lines[i];
            // Tested before the pairing, so that a 0.00 line is counted once, as skipped. It does
            // not set any, so "none" can still follow skipped lines.
            if (o_.zero(i)) {
                ++zero_;
                out_ << "  " << line_text(line) << ": skipped (0.00)\n";
                continue;
            }
            if (o_.paired[i] == kNoEntry) continue;
            any = true;
            const BookEntry& e = o_.book->entries[o_.paired[i]];
            out_ << "  line " << line.source->line << ": " << entry_text(e);
            if (e.date != line.date) out_ << " (on the statement " << iso_date(line.date) << ")";
            // The entry's REC as read decides: for month 3, an entry with REC 0 is marked, and one
            // with REC 3 was already reconciled.
            if (o_.marks(i)) {
                ++marked_;
                out_ << ": " << (dry_ ? "would be marked" : "marked") << " REC " << month_ << "\n";
            } else {
                ++already_;
                out_ << ": already reconciled (REC " << month_ << ")\n";
            }
        }
        if (!any) out_ << "  none\n";
    }

    void write_missing() {
        out_ << "on the statement, not in " << book_ << ": ";
        if (o_.adds) {
            out_ << (dry_ ? "would be added" : "added") << " with REC " << month_
                 << " (--add-missing):\n";
        } else {
            out_ << "add them with `homebooks import`, or use `--add-missing`:\n";
        }
        uint32_t recno = o_.first_added;
        for (size_t i = 0; i < o_.lines.size(); ++i) {
            if (!o_.missing(i)) continue;
            ++missing_;
            out_ << "  " << line_text(o_.lines[i]);
            if (o_.adds) {
                out_ << " nominal " << o_.lines[i].nominal << ": "
                     << (dry_ ? "would be entry " : "added as entry ") << recno++;
                if (o_.lines[i].replaced) {
                    out_ << " (a character with no place in the books' code page stored as ?)";
                }
            }
            out_ << "\n";
        }
        if (missing_ == 0) out_ << "  none\n";
    }

    // The entries still outstanding after the marking, dated up to the statement's last date.
    void write_outstanding() {
        // Turns the pairing from one slot per line into one flag per entry, so that the loop below
        // can test each entry directly.
        std::vector<bool> paired(o_.book->entries.size(), false);
        for (size_t p : o_.paired) {
            if (p != kNoEntry) paired[p] = true;
        }
        out_ << "outstanding in " << book_ << " dated up to " << shown_date(o_.last_date)
             << ", not cleared by the statement:\n";
        int64_t received = 0;
        int64_t paid = 0;
        uint64_t listed = 0;
        uint64_t later = 0;
        for (size_t k = 0; k < o_.book->entries.size(); ++k) {
            const BookEntry& e = o_.book->entries[k];
            // Both tests are needed: an entry paired in this run may still show REC 0 here, and an
            // entry of the month with REC above 0 may have no line on this statement.
            if (paired[k] || e.rec > 0) continue;
            // With no last date nothing counts as later and all are listed. An undated entry has
            // "" as its date, which sorts before any other, so it is listed too.
            if (!o_.last_date.empty() && e.date > o_.last_date) {
                ++later;
                continue;
            }
            // Payments are negative and add up in paid as a negative sum, which is negated when
            // printed: 120.00 and -45.50 give 120.00 received and 45.50 paid.
            ++listed;
            (e.cents > 0 ? received : paid) += e.cents;
            out_ << "  " << entry_text(e) << "\n";
        }
        if (listed == 0) {
            out_ << "  none\n";
        } else {
            out_ << "  " << counted(listed, "entry", "entries") << ": "
                 << grouped_money_text(received) << " received not yet cleared, "
                 << grouped_money_text(-paid) << " paid not yet presented\n";
        }
        // Later entries are left out, so the summary's figure agrees with the list above it.
        outstanding_ = listed;
        if (later > 0) {
            out_ << counted(later, "later outstanding entry", "later outstanding entries")
                 << " (dated after " << iso_date(o_.last_date) << ") not listed\n";
        }
    }

    void write_summary() {
        out_ << counted(o_.lines.size(), "line") << ": " << marked_ + already_ << " paired ("
             << marked_ << " " << (dry_ ? "would be marked" : "marked") << " REC " << month_ << ", "
             << already_ << " already reconciled), " << missing_ << " not in " << book_;
        if (o_.adds && missing_ > 0) out_ << (dry_ ? " (would be added)" : " (added)");
        if (zero_ > 0) out_ << ", " << zero_ << " skipped (0.00)";
        out_ << "; " << counted(outstanding_, "entry", "entries") << " outstanding";
        if (dry_) out_ << " (dry run: nothing changed)";
        out_ << "\n";
    }

    void write_balances() {
        // Positive when the statement holds more: closing 1000.00 and cleared 950.00 give 50.00,
        // worded as "more". The cleared balance is the outcome's, after the marking, not the
        // book's as read.
        const int64_t difference = o_.closing_cents - o_.cleared_cents;
        out_ << "cleared balance of " << book_ << " (entries with REC above 0"
             << (dry_ ? ", once marked" : "") << "): " << grouped_money_text(o_.cleared_cents)
             << "; closing balance " << grouped_money_text(o_.closing_cents) << " ("
             << o_.closing_source << "); difference " << grouped_money_text(difference) << "\n";
        if (difference == 0) {
            out_ << book_ << " reconciled to the statement: closing balance "
                 << grouped_money_text(o_.closing_cents) << "\n";
        } else {
            out_ << book_
                 << " does not agree with the statement: the statement's closing balance is "
                 << grouped_money_text(std::llabs(difference))
                 << (difference > 0 ? " more" : " less") << " than the cleared balance\n";
        }
    }

    const ReconcileOutcome& o_;
    std::ostream& out_;
    const std::string book_;
    const std::string month_;
    const bool dry_;
    // Once the pairs and missing lines are written, marked_, already_, missing_ and zero_ add up
    // to the number of statement lines, as each line falls under exactly one.
    uint64_t marked_ = 0;
    uint64_t already_ = 0;
    uint64_t missing_ = 0;
    uint64_t outstanding_ = 0;
    uint64_t zero_ = 0;
};

}  // namespace

void write_reconcile_report(const ReconcileOutcome& outcome, std::ostream& out) {
    Report(outcome, out).write();
}

}  // namespace homebooks
