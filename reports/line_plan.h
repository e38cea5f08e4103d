// A listing's line of cells (report_lines.h) laid out straight from the current record's bytes:
// each cell's field found once per report (its offset in the record, its width, whether it is a
// number), the dates of a date cell remembered by their stored bytes, the amounts read from their
// text to whole cents and written as fixed-width text from the cents, so that a line costs a copy
// per cell and one write. What a line prints is what the cells print one by one through the
// field functions (printed_field_text, date_format, money_text); a cell the plan cannot lay out
// from the bytes alone (a number field whose text is not in the plain form) is asked of them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "reports/report_lines.h"

namespace reports {

// The plan of one line layout (its cells and the fields of its amounts), for the report it was
// made in.
struct LinePlan;

// The plans of the lines one report writes, made as each line layout is first written.
class LinePlans {
  public:
    LinePlans();
    ~LinePlans();
    LinePlans(const LinePlans&) = delete;
    LinePlans& operator=(const LinePlans&) = delete;

    // The longest line a plan lays out.
    static constexpr int kLineRoom = 512;

    // The plan of the layout, made when it is first asked for; it lasts as long as the report.
    // A walk that writes one layout on every entry asks once and keeps it.
    LinePlan& plan(std::span<const LineCell> cells, const books::EntryFields& money);

    // Lays out the plan's line in out (kLineRoom + 8 bytes: a little room beyond the line) from the
    // current record (its amounts those given, when they are), control bytes already blanked: its
    // length, and the column of its first cell in *start (-1 when there are no cells; first_col is
    // where a first cell placed after the one before begins). -1 when the plan cannot lay it out (a
    // cell placed back over the line before it, fields of two tables, a line too long), which the
    // caller then writes cell by cell.
    static int lay_out(LinePlan& plan, const EntryAmounts* amounts, Side side,
                       const RunningTotals& totals, int first_col, char* out, int* start);
    // What the plan was made of.
    static std::span<const LineCell> cells_of(const LinePlan& plan);
    static const books::EntryFields& money_of(const LinePlan& plan);

  private:
    std::vector<std::unique_ptr<LinePlan>> plans_;
    LinePlan* last_ = nullptr;  // the plan asked for last, tried first
};

}  // namespace reports
