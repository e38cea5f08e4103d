// The Reports page and each report as the program prints it: the bytes of `homebooks report`
// in a monospace block a printed page each (a page end, the form feed, as a rule between
// them), and the same bytes as text to download. A report of a million entries runs to a
// hundred megabytes, so both are sent while the report runs, never held whole.
#include <ostream>
#include <streambuf>

#include "tools/homebooks/report_command.h"
#include "tools/homebooks/web_pages.h"

namespace homebooks {

namespace {

// What is sent at once: big enough for few writes, small beside the memory of the run.
constexpr size_t kPiece = 64 * 1024;

// The report's bytes on their way to the client: as they are (kText), or as the HTML of its
// pages (kPages: each page in a <pre>, a form feed ending it with a rule, CR LF as LF, the
// text escaped).
class ReportSending : public std::streambuf {
  public:
    enum class Form { kText, kPages };
    ReportSending(Form form, const std::function<bool(std::string_view)>& write)
        : form_(form), write_(write) {}

    // Ends the last page and sends what is left; false when the client has gone.
    bool finish() {
        if (pending_cr_) out_ += '\r';
        pending_cr_ = false;
        if (page_open_) out_ += "</pre>";
        page_open_ = false;
        return send();
    }

  protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) put(s[i]);
        if (out_.size() >= kPiece && !send()) return 0;
        return n;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

  private:
    void put(char c) {
        if (form_ == Form::kText) {
            out_ += c;
            return;
        }
        if (pending_cr_) {
            pending_cr_ = false;
            if (c != '\n') put_in_page('\r');
        }
        if (c == '\r') {
            pending_cr_ = true;
        } else if (c == '\f') {
            if (!page_open_) out_ += "<pre class=\"report\">\n";
            out_ += "</pre><hr class=\"page-end\">\n";
            page_open_ = false;
        } else {
            put_in_page(c);
        }
    }
    void put_in_page(char c) {
        // The line feed after the tag is the one the HTML parser drops, so that a page's own
        // first line (often blank) stays.
        if (!page_open_) out_ += "<pre class=\"report\">\n";
        page_open_ = true;
        switch (c) {
            case '&':
                out_ += "&amp;";
                break;
            case '<':
                out_ += "&lt;";
                break;
            case '>':
                out_ += "&gt;";
                break;
            default:
                out_ += c;
        }
    }
    bool send() {
        if (gone_) return false;
        if (!out_.empty() && !write_(out_)) gone_ = true;
        out_.clear();
        return !gone_;
    }

    Form form_;
    const std::function<bool(std::string_view)>& write_;
    std::string out_;
    bool page_open_ = false;
    bool pending_cr_ = false;
    bool gone_ = false;
};

// Runs the report into sending; a visit that finds the books taken since the page began, or a
// report that meets errors, says so after what it could print.
std::string run_into(const BookSection& section, const ReportEntry& report,
                     const std::optional<Period>& period, ReportSending* sending) {
    BooksVisit visit(section);
    if (visit.state() != BooksState::kReadable) return visit.problem();
    std::ostream out(sending);
    std::string error;
    const int result = visit.report(report, period, out, &error);
    if (!sending->finish()) return "";
    if (!error.empty()) return error;
    if (result != 0)
        return "The report met errors reading the books (the server's messages name them).";
    return "";
}

// The report of that name, or null with *answer set: 404 for one the program has not, 503 while
// the books cannot be read.
const ReportEntry* report_to_run(const SectionPage& page, const std::string& name,
                                 std::optional<Period>* period, WebAnswer* answer) {
    if (!only_period(page, period, answer)) return nullptr;
    const ReportEntry* report = find_report(*page.section().program, name);
    if (report == nullptr) {
        *answer =
            plain_answer(404, page.section().program->program + " has no report \"" + name + "\".");
        return nullptr;
    }
    BooksVisit visit(page.section());
    if (visit.state() != BooksState::kReadable) {
        *answer = books_unavailable(page, visit);
        return nullptr;
    }
    return report;
}

}  // namespace

WebAnswer reports_page(const SectionPage& page) {
    WebAnswer answer;
    std::optional<Period> period;
    if (!only_period(page, &period, &answer)) return answer;
    std::string html =
        "<p class=\"lead\">The reports of " + html_escape(page.section().program->program) +
        ", as the program prints them with the options record's settings" +
        (period ? ", with only the entries of " + html_escape(period->text()) : std::string()) +
        ".</p>" + period_selector(page, "/reports", "All entries") + "<ul class=\"reports\">";
    const std::string query = html_escape(period_query(page));
    for (const ReportEntry& report : reports_of(*page.section().program)) {
        const std::string href = page.base() + "/reports/" + report.name;
        html += "<li><a href=\"" + href + query + "\">" + html_escape(report.title) +
                "</a> <a class=\"text\" href=\"" + href + ".txt" + query + "\">(text)</a></li>";
    }
    html += "</ul>";
    return html_answer(200,
                       page_html(page.frame("Reports: " + page.section().name, "/reports"), html));
}

WebAnswer report_page(const SectionPage& page, const std::string& name) {
    WebAnswer answer;
    std::optional<Period> period;
    const ReportEntry* report = report_to_run(page, name, &period, &answer);
    if (report == nullptr) return answer;
    const std::string href = page.base() + "/reports/" + report->name + ".txt" + period_query(page);
    constexpr std::string_view kMark = "<!--report-->";
    const std::string whole = page_html(
        page.frame(std::string(report->title) + ": " + page.section().name, "/reports"),
        "<p class=\"lead\"><a href=\"" + html_escape(href) +
            "\">The report as text</a>, as the printer gets it" +
            (period ? ", with only the entries of " + html_escape(period->text()) : std::string()) +
            ".</p>\n" + std::string(kMark));
    const size_t at = whole.find(kMark);
    answer.stream = [head = whole.substr(0, at), tail = whole.substr(at + kMark.size()),
                     section = page.section(), report,
                     period](const std::function<bool(std::string_view)>& write) {
        if (!write(head)) return;
        ReportSending sending(ReportSending::Form::kPages, write);
        const std::string problem = run_into(section, *report, period, &sending);
        if (!problem.empty() && !write("<p class=\"problem\">" + html_escape(problem) + "</p>")) {
            return;
        }
        write(tail);
    };
    return answer;
}

WebAnswer report_text(const SectionPage& page, const std::string& name) {
    WebAnswer answer;
    std::optional<Period> period;
    const ReportEntry* report = report_to_run(page, name, &period, &answer);
    if (report == nullptr) return answer;
    answer.type = "text/plain; charset=utf-8";
    answer.headers.push_back({"Content-Disposition", "attachment; filename=\"" +
                                                         page.section().program->program + "-" +
                                                         report->name + ".txt\""});
    answer.stream = [section = page.section(), report,
                     period](const std::function<bool(std::string_view)>& write) {
        ReportSending sending(ReportSending::Form::kText, write);
        run_into(section, *report, period, &sending);
    };
    return answer;
}

}  // namespace homebooks
