/*
 * Builds a report line in one buffer from the bytes of the current record, so that it need not be
 * written cell by cell. A plan, made once for a set of cells and money fields, remembers where
 * each field lies in the record; lay_out then fills the buffer from left to right for each entry.
 * Formatted dates are kept in the plan, because many entries share a date. Where a line does not
 * fit this scheme, lay_out returns -1 and the caller has to write the line another way.
 */
#include "reports/line_plan.h"

#include <algorithm>
#include <cstring>

namespace reports {

namespace {

constexpr size_t kDateSlots = 4096;
// Leaves the top 12 bits of the 64-bit product, a slot from 0 to 4095; it must change together
// with kDateSlots.
constexpr int kDateSlotShift = 52;  // 64 - log2(kDateSlots)
constexpr int kStoredDate = 8;
// Limits the width of a date cell, since a slot's text has this fixed size.
constexpr int kLongestDate = 32;

bool is_control_byte(char ch) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
}

// Copies the bytes with those below 0x20 and 0x7F as blanks, as write_clean writes them.
void copy_clean(char* out, const char* bytes, int n) {
    // Works byte by byte at equal positions, so out and bytes may be the same buffer, as
    // clean_line uses it.
    for (int i = 0; i < n; ++i) out[i] = is_control_byte(bytes[i]) ? ' ' : bytes[i];
}

// Whether any of the eight bytes is below 0x20 or is 0x7F (bytes from 0x80 up are neither).
bool word_has_control_byte(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    // Subtracting 0x20 sets the high bit of a smaller byte: 0x09 becomes 0xE9, while 0x41 becomes
    // 0x21. Masking with ~word drops bytes from 0x80 up. A borrow into a neighbour starts only at
    // a byte below 0x20, so the answer for the whole word stays right.
    const uint64_t below_blank = (word - 0x20 * kOnes) & ~word & kHigh;
    // The exclusive or turns 0x7F into 0, and the next line is the usual test for a zero byte.
    const uint64_t del = word ^ (0x7F * kOnes);
    const uint64_t is_del = (del - kOnes) & ~del & kHigh;
    return (below_blank | is_del) != 0;
}

// Blanks the bytes below 0x20 and 0x7F of a line, looked at eight at a time.
void clean_line(char* line, int n) {
    bool control = false;
    int i = 0;
    // Stops at the first word with a control byte. A line without any is only read, not rewritten.
    for (; i + 8 <= n && !control; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, line + i, sizeof word);
        control = word_has_control_byte(word);
    }
    // The last bytes, fewer than eight, are looked at singly, and only if nothing was found
    // before.
    for (; i < n && !control; ++i) control = is_control_byte(line[i]);
    if (control) copy_clean(line, line, n);
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A number field's text as numbers are stored: blanks, an optional minus sign, digits, and a
// point with digits after it. Such a text prints as it is stored (printed_field_text).
bool stored_number_form(const char* text, int length) {
    // Accepts "  -12.50", "12." and ".5"; refuses "-", "1 2" and "12 ", since the text must end
    // right after the number and hold at least one digit.
    int at = 0;
    while (at < length && text[at] == ' ') ++at;
    if (at == length) return true;  // blank
    if (text[at] == '-') ++at;
    int digits = 0;
    while (at < length && digit(text[at])) ++at, ++digits;
    if (at < length && text[at] == '.') {
        ++at;
        while (at < length && digit(text[at])) ++at, ++digits;
    }
    return at == length && digits > 0;
}

// The key serves only for comparing and hashing, so the machine's byte order does not matter.
uint64_t date_key(const char* stored) {
    uint64_t key = 0;
    std::memcpy(&key, stored, kStoredDate);
    return key;
}

}  // namespace

// One cell as the plan lays it out.
struct CellPlan {
    LineCell cell;
    int offset = -1;  // the field's bytes in the record (kField, kDate, and the amounts)
    int length = 0;   // its width; the cell's text width for the others
    // Set for fields of type N, whose stored text must be checked before it is copied.
    bool number = false;
    // kDate: the text of the dates met, by their stored bytes (direct-mapped).
    struct DateSlot {
        uint64_t stored = 0;
        // Tells an empty slot from a date met, since stored is 0 in an unused slot.
        bool known = false;
        char shown[kLongestDate];
    };
    // Sized only for date cells; for the other kinds it stays empty.
    std::vector<DateSlot> dates;
};

struct LinePlan {
    // A copy of the cells asked for, by which later requests are matched to this plan.
    std::vector<LineCell> cells;
    books::EntryFields money;
    std::vector<CellPlan> plans;
    FieldHandle anchor = -1;  // a field of the record, to find the record's bytes by
    int anchor_offset = 0;
    // When false, lay_out refuses every line of this plan, but the plan is still found and
    // returned.
    bool usable = false;
};

namespace {

bool same_cell(const LineCell& a, const LineCell& b) {
    return a.kind == b.kind && a.place.at_column == b.place.at_column && a.place.n == b.place.n &&
           a.field == b.field && a.picture == b.picture && a.width == b.width;
}

// The table's number is the upper 16 bits of the handle: 0x00020003 belongs to table 2. A negative
// handle belongs to none.
int table_of(FieldHandle field) {
    return field < 0 ? -1 : int(uint32_t(field) >> 16);
}

}  // namespace

// Defined here, where LinePlan is a complete type, which the owning pointers need in order to
// delete the plans.
LinePlans::LinePlans() = default;
LinePlans::~LinePlans() = default;

namespace {

// The money fields are compared as well as the cells, because the amount cells take their fields
// from there.
bool plan_of(const LinePlan& plan, std::span<const LineCell> cells,
             const books::EntryFields& money) {
    if (plan.money.received != money.received || plan.money.paid != money.paid) return false;
    const std::vector<LineCell>& planned = plan.cells;
    if (planned.size() != cells.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!same_cell(planned[i], cells[i])) return false;
    }
    return true;
}

}  // namespace

LinePlan& LinePlans::plan(std::span<const LineCell> cells, const books::EntryFields& money) {
    // Successive lines mostly ask for the same cells, so the plan used last is tried before the
    // search.
    if (last_ != nullptr && plan_of(*last_, cells, money)) return *last_;
    for (const std::unique_ptr<LinePlan>& plan : plans_) {
        if (plan_of(*plan, cells, money)) {
            last_ = plan.get();
            return *last_;
        }
    }
    auto plan = std::make_unique<LinePlan>();
    plan->cells.assign(cells.begin(), cells.end());
    plan->money = money;
    plan->usable = true;
    // The first field with a place in the record becomes the anchor. One pointer then serves all
    // fields, which holds only while they belong to one table.
    auto take_anchor = [&](FieldHandle field) {
        if (field < 0 || field_offset(field) < 0) return;
        if (plan->anchor < 0) {
            plan->anchor = field;
            plan->anchor_offset = field_offset(field);
        } else if (table_of(field) != table_of(plan->anchor)) {
            plan->usable = false;  // fields of two tables: written cell by cell
        }
    };
    for (const LineCell& cell : cells) {
        CellPlan p;
        p.cell = cell;
        switch (cell.kind) {
            case CellKind::kField:
            case CellKind::kDate:
                take_anchor(cell.field);
                p.offset = field_offset(cell.field);
                p.length = field_len(cell.field);
                p.number = field_type(cell.field) == 'N';
                if (cell.kind == CellKind::kDate) {
                    // A date cell is as wide as its printed text, not as the eight stored bytes.
                    p.length = cell.width;
                    // A wider date would overrun the slot's text, so such a plan is given up as a
                    // whole.
                    if (p.length < 0 || p.length > kLongestDate) plan->usable = false;
                    p.dates.resize(kDateSlots);
                }
                break;
            case CellKind::kReceived:
            case CellKind::kPaid: {
                const FieldHandle field =
                    cell.kind == CellKind::kReceived ? money.received : money.paid;
                take_anchor(field);
                p.offset = field_offset(field);
                p.length = field_len(field);
                break;
            }
            // The balance comes from the running totals and needs nothing from the record.
            case CellKind::kBalance:
                break;
        }
        plan->plans.push_back(std::move(p));
    }
    // The plans are held by pointer, so references handed out earlier stay valid when the vector
    // grows.
    plans_.push_back(std::move(plan));
    last_ = plans_.back().get();
    return *last_;
}

// The members of LinePlan are known only in this file, so other code gets the planned cells
// through this.
std::span<const LineCell> LinePlans::cells_of(const LinePlan& plan) {
    return plan.cells;
}

const books::EntryFields& LinePlans::money_of(const LinePlan& plan) {
    return plan.money;
}

// Returns the line's length and puts its first column in *start. After -1 the buffer may be partly
// filled and must not be used. Amounts, when given, replace the record's own; the buffer needs
// kLineRoom characters and 8 more.
int LinePlans::lay_out(LinePlan& plan, const EntryAmounts* amounts, Side side,
                       const RunningTotals& totals, int first_col, char* out, int* start) {
    if (!plan.usable) return -1;
    const char* record = nullptr;
    if (plan.anchor >= 0) {
        const char* anchor = field_ptr(plan.anchor);
        if (anchor == nullptr) return -1;
        // Found again for each line, by stepping back from the anchor field to the record's first
        // byte. With no anchor it stays null, and cells without an offset do not read it.
        record = anchor - plan.anchor_offset;
    }
    int n = 0;
    *start = -1;
    for (CellPlan& p : plan.plans) {
        const LineCell& cell = p.cell;
        const int end = *start < 0 ? first_col : *start + n;
        // A place is either a fixed column or a distance from the end of the cell before. After a
        // cell at columns 1 to 10, a distance of 2 gives column 13, with a gap of 2.
        const int col = cell.place.at_column ? cell.place.n : end + cell.place.n;
        // The buffer is filled in one direction, so a cell that would overwrite earlier text
        // cannot be laid out.
        if (*start >= 0 && col < end) return -1;  // placed back over the line
        const int gap = *start < 0 ? 0 : col - end;
        const int width = cell.kind == CellKind::kField || cell.kind == CellKind::kDate
                              ? std::max(p.length, 0)
                              : kMoneyWidth;
        // Checked before anything of the cell is written, so the copies below stay within the
        // buffer.
        if (n + gap + width > kLineRoom) return -1;
        if (*start < 0) *start = col;
        if (gap <= 8) {
            // Copying eight blanks whatever the gap avoids a length-dependent copy; n moves on by
            // the gap alone, and what follows overwrites the surplus.
            std::memcpy(out + n, "        ", 8);  // the buffer has room for 8 beyond the line
            n += gap;
        } else {
            std::memset(out + n, ' ', size_t(gap));
            n += gap;
        }
        switch (cell.kind) {
            case CellKind::kField: {
                // A field without a place in the record adds no characters; a cell placed by
                // distance then follows on directly.
                if (p.offset < 0 || p.length <= 0) break;
                const char* bytes = record + p.offset;
                if (!p.number || stored_number_form(bytes, p.length)) {
                    std::memcpy(out + n, bytes, size_t(p.length));
                    n += p.length;
                } else {
                    const std::string printed = printed_field_text(cell.field);
                    // The printed form may be longer than the field, so the room is checked again
                    // with its real length.
                    if (n + int(printed.size()) > kLineRoom) return -1;
                    std::memcpy(out + n, printed.data(), printed.size());
                    n += int(printed.size());
                }
                break;
            }
            case CellKind::kDate: {
                // A field without an offset is formatted as a blank date; the ninth byte ends the
                // string for date_format.
                char stored[kStoredDate + 1] = "        ";
                if (p.offset >= 0) std::memcpy(stored, record + p.offset, kStoredDate);
                const uint64_t key = date_key(stored);
                CellPlan::DateSlot& slot = p.dates[(key * 0x9E3779B97F4A7C15ull) >> kDateSlotShift];
                // Two dates may share a slot: the later one replaces the earlier, which is
                // formatted again when it returns.
                if (!slot.known || slot.stored != key) {
                    const char* shown = date_format(stored, cell.picture);
                    const size_t length = shown ? std::strlen(shown) : 0;
                    // Blanks fill the cell when the text is short or date_format gives none;
                    // longer text is cut to the width.
                    std::memset(slot.shown, ' ', sizeof slot.shown);
                    copy_clean(slot.shown, shown ? shown : "",
                               int(std::min(length, size_t(p.length))));
                    slot.stored = key;
                    slot.known = true;
                }
                std::memcpy(out + n, slot.shown, size_t(p.length));
                n += p.length;
                break;
            }
            case CellKind::kReceived:
            case CellKind::kPaid: {
                Cents cents = 0;
                if (amounts != nullptr) {
                    // Amounts already read by the caller are used as they are, which spares
                    // reading the record's text a second time.
                    cents = cell.kind == CellKind::kReceived ? amounts->received : amounts->paid;
                } else if (p.offset >= 0 && p.length > 0) {
                    cents = text_cents(record + p.offset, p.length);
                }
                money_text(cents, *reinterpret_cast<char(*)[kMoneyWidth]>(out + n));
                n += kMoneyWidth;
                break;
            }
            case CellKind::kBalance:
                // Shows the totals as they stand, so the entry must have been added before the
                // line is laid out, as grouped_listing does.
                money_text(balance_of(side, totals.acc_recd, totals.acc_paid),
                           *reinterpret_cast<char(*)[kMoneyWidth]>(out + n));
                n += kMoneyWidth;
                break;
        }
    }
    // The fields' bytes went in as stored: their control bytes are blanked here, with the line.
    clean_line(out, n);
    return n;
}

}  // namespace reports
