#include "reports/line_plan.h"

#include <algorithm>
#include <cstring>

namespace reports {

namespace {

constexpr size_t kDateSlots = 4096;
constexpr int kDateSlotShift = 52;  // 64 - log2(kDateSlots)
constexpr int kStoredDate = 8;
constexpr int kLongestDate = 32;

bool is_control_byte(char ch) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
}

// Copies the bytes with those below 0x20 and 0x7F as blanks, as write_clean writes them.
void copy_clean(char* out, const char* bytes, int n) {
    for (int i = 0; i < n; ++i) out[i] = is_control_byte(bytes[i]) ? ' ' : bytes[i];
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A number field's text as numbers are stored: blanks, an optional minus sign, digits, and a
// point with digits after it. Such a text prints as it is stored (printed_field_text).
bool stored_number_form(const char* text, int length) {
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
    bool number = false;
    // kDate: the text of the dates met, by their stored bytes (direct-mapped).
    struct DateSlot {
        uint64_t stored = 0;
        bool known = false;
        char shown[kLongestDate];
    };
    std::vector<DateSlot> dates;
};

struct LinePlans::Plan {
    std::vector<LineCell> cells;
    FieldHandle received = -1;
    FieldHandle paid = -1;
    std::vector<CellPlan> plans;
    FieldHandle anchor = -1;  // a field of the record, to find the record's bytes by
    int anchor_offset = 0;
    bool usable = false;
};

namespace {

bool same_cell(const LineCell& a, const LineCell& b) {
    return a.kind == b.kind && a.place.at_column == b.place.at_column && a.place.n == b.place.n &&
           a.field == b.field && a.picture == b.picture && a.width == b.width;
}

int table_of(FieldHandle field) {
    return field < 0 ? -1 : int(uint32_t(field) >> 16);
}

}  // namespace

LinePlans::LinePlans() = default;
LinePlans::~LinePlans() = default;

namespace {

bool plan_of(const std::vector<LineCell>& planned, FieldHandle received, FieldHandle paid,
             std::span<const LineCell> cells, const books::EntryFields& money) {
    if (received != money.received || paid != money.paid) return false;
    if (planned.size() != cells.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!same_cell(planned[i], cells[i])) return false;
    }
    return true;
}

}  // namespace

LinePlans::Plan* LinePlans::plan_for(std::span<const LineCell> cells,
                                     const books::EntryFields& money) {
    if (last_ != nullptr && plan_of(last_->cells, last_->received, last_->paid, cells, money)) {
        return last_;
    }
    for (const std::unique_ptr<Plan>& plan : plans_) {
        if (plan_of(plan->cells, plan->received, plan->paid, cells, money)) {
            last_ = plan.get();
            return last_;
        }
    }
    auto plan = std::make_unique<Plan>();
    plan->cells.assign(cells.begin(), cells.end());
    plan->received = money.received;
    plan->paid = money.paid;
    plan->usable = true;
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
                    p.length = cell.width;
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
            case CellKind::kBalance:
                break;
        }
        plan->plans.push_back(std::move(p));
    }
    plans_.push_back(std::move(plan));
    last_ = plans_.back().get();
    return last_;
}

int LinePlans::lay_out(std::span<const LineCell> cells, const books::EntryFields& money, Side side,
                       const RunningTotals& totals, int first_col, char* out, int* start) {
    Plan& plan = *plan_for(cells, money);
    if (!plan.usable) return -1;
    const char* record = nullptr;
    if (plan.anchor >= 0) {
        const char* anchor = field_ptr(plan.anchor);
        if (anchor == nullptr) return -1;
        record = anchor - plan.anchor_offset;
    }
    int n = 0;
    *start = -1;
    for (CellPlan& p : plan.plans) {
        const LineCell& cell = p.cell;
        const int end = *start < 0 ? first_col : *start + n;
        const int col = cell.place.at_column ? cell.place.n : end + cell.place.n;
        if (*start >= 0 && col < end) return -1;  // placed back over the line
        const int gap = *start < 0 ? 0 : col - end;
        const int width = cell.kind == CellKind::kField || cell.kind == CellKind::kDate
                              ? std::max(p.length, 0)
                              : kMoneyWidth;
        if (n + gap + width > kLineRoom) return -1;
        if (*start < 0) *start = col;
        for (int i = 0; i < gap; ++i) out[n++] = ' ';
        switch (cell.kind) {
            case CellKind::kField: {
                if (p.offset < 0 || p.length <= 0) break;
                const char* bytes = record + p.offset;
                if (!p.number || stored_number_form(bytes, p.length)) {
                    copy_clean(out + n, bytes, p.length);
                    n += p.length;
                } else {
                    const std::string printed = printed_field_text(cell.field);
                    if (n + int(printed.size()) > kLineRoom) return -1;
                    copy_clean(out + n, printed.data(), int(printed.size()));
                    n += int(printed.size());
                }
                break;
            }
            case CellKind::kDate: {
                char stored[kStoredDate + 1] = "        ";
                if (p.offset >= 0) std::memcpy(stored, record + p.offset, kStoredDate);
                const uint64_t key = date_key(stored);
                CellPlan::DateSlot& slot = p.dates[(key * 0x9E3779B97F4A7C15ull) >> kDateSlotShift];
                if (!slot.known || slot.stored != key) {
                    const char* shown = date_format(stored, cell.picture);
                    const size_t length = shown ? std::strlen(shown) : 0;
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
                const Cents cents =
                    p.offset >= 0 && p.length > 0 ? text_cents(record + p.offset, p.length) : 0;
                money_text(cents, *reinterpret_cast<char(*)[kMoneyWidth]>(out + n));
                n += kMoneyWidth;
                break;
            }
            case CellKind::kBalance:
                money_text(balance_of(side, totals.acc_recd, totals.acc_paid),
                           *reinterpret_cast<char(*)[kMoneyWidth]>(out + n));
                n += kMoneyWidth;
                break;
        }
    }
    return n;
}

}  // namespace reports
