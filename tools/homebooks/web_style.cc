// The web view's own files: the one style sheet of every page (for a desktop, a phone and
// paper) and the icon. Nothing else is ever loaded: the pages' Content-Security-Policy allows
// styles and images of the site only, and no script at all.
#include "tools/homebooks/web_pages.h"

namespace homebooks {

// A raw string, so the sheet's quotes need no escapes; it must not contain the closing sequence of
// a parenthesis, css and a quote. The class names are shared with the code that writes the HTML
// (p.problem, for one), so rename both together. The two @media blocks stay last because, at equal
// specificity, the later rule wins: moved above the main rule, the phone's smaller padding would
// be lost. On paper, .scroll and pre.report become overflow: visible, since a printed page cannot
// be scrolled and wide content would be cut, and hr.page-end turns from a dashed line into a page
// break.
const char* const kStyleSheet = R"css(
:root { color-scheme: light; --ink: #1d2430; --muted: #5b6575; --line: #d5dae2; --band: #f3f5f8;
        --accent: #1f5fa8; --warn: #9b2c2c; }
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body { margin: 0; font: 16px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif;
       color: var(--ink); background: #ffffff; }
header { background: var(--band); border-bottom: 1px solid var(--line); padding: 0.5rem 1rem; }
header p.site { margin: 0 0 0.25rem; font-weight: 700; }
header a { color: var(--accent); text-decoration: none; }
header a[aria-current="page"] { color: var(--ink); font-weight: 700; border-bottom: 2px solid var(--accent); }
nav ul { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: 0.25rem 1rem; }
main { padding: 0.5rem 1rem 2rem; max-width: 80rem; }
h1 { font-size: 1.4rem; margin: 0.75rem 0; }
h2 { font-size: 1.15rem; }
footer { color: var(--muted); font-size: 0.85rem; padding: 1rem; border-top: 1px solid var(--line); }
p.lead { color: var(--muted); }
p.problem { color: var(--warn); font-weight: 600; }
a { color: var(--accent); }
.scroll { overflow-x: auto; max-width: 100%; }
table { border-collapse: collapse; margin: 0.5rem 0 1rem; }
caption { text-align: left; font-weight: 600; padding: 0.25rem 0; }
th, td { padding: 0.25rem 0.6rem; border-bottom: 1px solid var(--line); text-align: left; vertical-align: top; }
thead th { background: var(--band); white-space: nowrap; }
td.money, th.money { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.date, tbody th[scope="row"] { white-space: nowrap; }
dl.summary { display: flex; flex-wrap: wrap; gap: 0.75rem; margin: 0.75rem 0 1rem; }
dl.summary div { border: 1px solid var(--line); background: var(--band); padding: 0.4rem 0.9rem; min-width: 9rem; }
dl.summary dt { color: var(--muted); font-size: 0.9rem; }
dl.summary dd { margin: 0; font-size: 1.3rem; font-weight: 600; text-align: left; }
form.period { margin: 0.5rem 0 0.25rem; }
form.period input { font: inherit; padding: 0.2rem; width: 22rem; max-width: 100%; }
form.period button { font: inherit; }
p.periods { margin: 0.25rem 0 1rem; line-height: 1.9; }
p.periods a { margin-right: 0.15rem; }
p.periods a[aria-current] { font-weight: 700; color: var(--ink); }
table.monthly tr.heading th { background: none; font-weight: 700; padding-top: 0.6rem; }
table.monthly tr.total th, table.monthly tr.total td { font-weight: 700; }
tr.deleted td { color: var(--muted); text-decoration: line-through; }
tr.deleted small { text-decoration: none; }
figure.chart { margin: 1rem 0 1.5rem; max-width: 720px; }
figure.chart svg { width: 100%; height: auto; display: block; border: 1px solid var(--line); }
figure.chart figcaption { font-size: 0.9rem; margin-top: 0.25rem; }
details summary { cursor: pointer; color: var(--accent); margin: 0.25rem 0; }
form.filters { display: flex; flex-wrap: wrap; gap: 0.5rem 1rem; align-items: flex-end;
               background: var(--band); padding: 0.75rem; border: 1px solid var(--line); }
form.filters label { display: flex; flex-direction: column; font-size: 0.9rem; gap: 0.15rem; max-width: 100%; }
form.filters label.check { flex-direction: row; align-items: center; gap: 0.4rem; }
form.filters select, form.filters input[type="search"] { font: inherit; padding: 0.2rem; max-width: 100%; }
form.filters button { font: inherit; padding: 0.3rem 1rem; }
nav.paging p { margin: 0.5rem 0; }
nav.paging span { color: var(--muted); }
ul.reports li { margin: 0.3rem 0; }
pre.report { font: 13px/1.3 "DejaVu Sans Mono", "Liberation Mono", Menlo, monospace; background: var(--band);
             border: 1px solid var(--line); padding: 0.5rem; overflow-x: auto; max-width: 100%; margin: 0; }
hr.page-end { border: 0; border-top: 2px dashed var(--muted); margin: 0.75rem 0; }
@media (max-width: 40rem) {
  body { font-size: 15px; }
  main { padding: 0.5rem 0.6rem 1.5rem; }
  th, td { padding: 0.2rem 0.35rem; }
}
@media print {
  header nav, footer, details summary, form.filters, nav.paging, figcaption { display: none; }
  header { background: none; border: 0; padding: 0; }
  main { max-width: none; padding: 0; }
  .scroll, pre.report { overflow: visible; }
  pre.report { background: none; border: 0; padding: 0; font-size: 10pt; break-inside: auto; }
  hr.page-end { break-after: page; border: 0; margin: 0; }
  details { display: block; }
  a { color: inherit; text-decoration: none; }
}
)css";

// The adjacent literals join into one string, so the space ending a piece, as after width="32", is
// what separates two attributes. The icon is served as image/svg+xml and needs its xmlns to be
// drawn as SVG. Its blue repeats the sheet's --accent as a literal, because a separate image
// cannot see the page's variables; change both together. The bars share a baseline at y = 26 (18 +
// 8, 12 + 14, 7 + 19) and leave 7 units free on the left and on the right (32 - 21 - 4).
const char* const kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 32 32\"><rect width=\"32\" "
    "height=\"32\" rx=\"6\" fill=\"#1f5fa8\"/><rect x=\"7\" y=\"18\" width=\"4\" height=\"8\" "
    "fill=\"#ffffff\"/><rect x=\"14\" y=\"12\" width=\"4\" height=\"14\" fill=\"#ffffff\"/><rect "
    "x=\"21\" y=\"7\" width=\"4\" height=\"19\" fill=\"#ffffff\"/></svg>\n";

}  // namespace homebooks
