// The charts of a folder of books, as the web view's pages and `homebooks chart` draw them, by
// name: the figures they need are read in one walk of the entries (inside a visit of the books,
// web_books.h) and each chart made from them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tools/homebooks/book_names.h"
#include "tools/homebooks/chart_svg.h"
#include "tools/homebooks/web_books.h"
#include "tools/homebooks/web_figures.h"

namespace homebooks {

// The months the figures cover (CCYYMM, oldest first) and the day they count as today.
struct FigureSpan {
    std::vector<int> months;
    int today = 0;  // CCYYMMDD
};

// The twelve months up to today's.
FigureSpan twelve_months_to(int today);

struct SectionFigures {
    FigureSpan span;
    BookNames names;
    std::vector<BookBalance> balances;  // each book with an entry
};

// Reads the figures of the span from the books. 0, or 1 with *error set.
int read_figures(BooksVisit& visit, const FigureSpan& span, SectionFigures* figures,
                 std::string* error);

struct ChartKind {
    const char* name;         // as `homebooks chart` and the address take it
    const char* description;  // for the help
};
std::span<const ChartKind> chart_kinds();
// The chart of that name; false when there is none such.
bool make_chart(const std::string& name, const SectionFigures& figures, Chart* chart);

// "1 Bank Current": a book's number and its name from the names table (UTF-8).
std::string book_label(const BookNames& names, int number);
std::string nominal_label(const BookNames& names, int number);

}  // namespace homebooks
