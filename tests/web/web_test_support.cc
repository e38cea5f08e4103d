/*
 * Makes demo books and carries requests to the web view for the tests, in two ways. In-process,
 * request_of turns an address into a request for a site, and body_of collects the answer. Over a
 * socket, RunningServer serves a site on a thread of its own while get and send_request talk to
 * it, and status_of and header_of read the raw response. The helpers that run the homebooks
 * program switch the current folder of the whole process and put it back, so they must not overlap
 * with code on another thread that uses relative paths.
 */
#include "web/web_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "books/table_set.h"
#include "tables/process_state.h"

namespace web_tests {

// The path is made absolute before the current folder changes, so what is returned stays good
// wherever the caller goes next. The program writes its books into the current folder, hence the
// switch around the run.
std::string make_demo_books(const std::string& folder, const std::string& program) {
    std::filesystem::create_directories(folder);
    const std::string path = std::filesystem::absolute(folder).lexically_normal().string();
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
    tool_tests::RunResult made = tool_tests::run_homebooks({"init", program, "--demo"});
    std::filesystem::current_path(here);
    EXPECT_EQ(made.exit_code, 0) << made.err;
    return path;
}

// The section is named after the last part of its path: a folder "tin" gives "tin". The folder
// must not end in a slash, which would leave that name empty.
homebooks::BookSection section_of(const std::string& folder, const std::string& program) {
    const std::string path = std::filesystem::absolute(folder).lexically_normal().string();
    return {.folder = path,
            .name = std::filesystem::path(path).filename().string(),
            .program = books::find_program(program)};
}

// Reads whole files into a map by name, so two states of a folder can be compared with ==. Folders
// inside it are not entered.
std::map<std::string, std::string> folder_files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = tool_tests::read_file(entry.path().string());
        }
    }
    return files;
}

// Splits "/b/0/entries?book=1&page=2" into the path "/b/0/entries" and the pairs book, 1 and page,
// 2, in their order. Nothing is percent-decoded, so tests write values as the site should see
// them.
homebooks::WebRequest request_of(const std::string& address) {
    homebooks::WebRequest request;
    const size_t question = address.find('?');
    request.path = address.substr(0, question);
    if (question == std::string::npos) return request;
    std::string query = address.substr(question + 1);
    size_t at = 0;
    // The last pair has no "&" after it, so its end is the query's size and at goes one past that,
    // which ends the loop. An empty query takes one turn and adds nothing.
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        if (!pair.empty()) {
            // Only the first "=" splits, so "a=b=c" gives the value "b=c". A pair without one
            // becomes a name with an empty value.
            const size_t equals = pair.find('=');
            request.query.emplace_back(pair.substr(0, equals),
                                       equals == std::string::npos ? "" : pair.substr(equals + 1));
        }
        at = end + 1;
    }
    return request;
}

// An answer holds its text either in body or behind stream. The function given to the stream
// returns true for each piece, so the whole body is taken.
std::string body_of(const homebooks::WebAnswer& answer) {
    if (!answer.stream) return answer.body;
    std::string body;
    answer.stream([&](std::string_view piece) {
        body += piece;
        return true;
    });
    return body;
}

// Returns what the program printed as it is, CR LF included. Callers comparing it with a page
// change the line ends themselves.
std::string report_bytes(const std::string& folder, const std::string& program,
                         const std::string& report) {
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
    tool_tests::RunResult printed = tool_tests::run_homebooks({"report", program, report});
    std::filesystem::current_path(here);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    return printed.out;
}

namespace {

// Works in a single pass, so "&amp;lt;" becomes "&lt;" and not "<". Other entities are kept as
// written and so show up as a difference in a comparison.
std::string unescaped(const std::string& html) {
    std::string text;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] != '&') {
            text += html[i];
            continue;
        }
        const size_t end = html.find(';', i);
        const std::string entity = html.substr(i, end - i + 1);
        text += entity == "&amp;" ? "&" : entity == "&lt;" ? "<" : entity == "&gt;" ? ">" : entity;
        i = end;
    }
    return text;
}

}  // namespace

// Takes the report's blocks and the page rules in the order they stand: a block "A", a rule and a
// block "B" give "A\fB". The line break after the opening tag belongs to the markup and is left
// out of the text.
std::string report_text_of_page(const std::string& html) {
    const std::string open = "<pre class=\"report\">\n", rule = "<hr class=\"page-end\">";
    std::string text;
    size_t at = 0;
    for (;;) {
        const size_t pre = html.find(open, at);
        const size_t hr = html.find(rule, at);
        if (pre == std::string::npos && hr == std::string::npos) break;
        // Whichever comes first is handled first; either may be missing.
        if (hr != std::string::npos && (pre == std::string::npos || hr < pre)) {
            text += "\f";
            at = hr + rule.size();
            continue;
        }
        const size_t end = html.find("</pre>", pre);
        text += unescaped(html.substr(pre + open.size(), end - pre - open.size()));
        at = end;
    }
    return text;
}

// State kept in the process outlives a test, so it is reset at both ends, here and in TearDown.
void WebTest::SetUp() {
    TempDirTest::SetUp();
    ::setenv("HOMEBOOKS_CLOCK", kClock, 1);
    reset_process_state_for_tests();
}

void WebTest::TearDown() {
    reset_process_state_for_tests();
    ::unsetenv("HOMEBOOKS_CLOCK");
    TempDirTest::TearDown();
}

namespace {

int pinned_today() {
    return kToday;
}

}  // namespace

// Port 0 lets the system pick a free port, so servers in several tests do not collide. Binding
// comes before the thread starts, so a failure is reported here.
RunningServer::RunningServer(std::vector<homebooks::BookSection> sections,
                             homebooks::WebLimits limits)
    : site_(std::move(sections), &pinned_today),
      server_(std::make_unique<homebooks::WebServer>(site_, limits)) {
    std::string error;
    EXPECT_EQ(server_->bind(0, &error), 0) << error;
    thread_ = std::thread([this] { server_->run(); });
}

// The stop must come before the join, which waits for run() to return.
RunningServer::~RunningServer() {
    server_->stop();
    thread_.join();
}

// Browsers share cookies between ports of one host, so the port is part of the name. The line ends
// in CR LF, ready to be passed to get() as headers.
std::string RunningServer::cookie_header() const {
    return "Cookie: homebooks-" + std::to_string(port()) + "=" + token() + "\r\n";
}

// Returns all that arrives until the server closes or the time is up, and an empty string if it
// cannot connect.
std::string send_request(int port, const std::string& bytes, double seconds) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return answer;
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed
        // connection an error here instead of a signal that would end the test program.
        const ssize_t n = ::send(sock, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // Not a return: the server may have answered before reading the whole request, and that
        // answer is still collected below.
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // One deadline for the whole answer: with 2 seconds given and 0.5 used, the next poll waits
    // 1500 ms at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{.fd = sock, .events = POLLIN, .revents = 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(sock);
    return answer;
}

// "Connection: close" has the server end the connection after its answer, so send_request need not
// wait out its time. Each extra header must bring its own CR LF, as the last one here ends the
// head.
std::string get(int port, const std::string& target, const std::string& headers) {
    return send_request(port, "GET " + target +
                                  " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                  "\r\nConnection: close\r\n" + headers + "\r\n");
}

// The status is the three digits after the nine characters of "HTTP/1.1 ". Anything else, an empty
// answer included, gives 0.
int status_of(const std::string& response) {
    if (response.compare(0, 9, "HTTP/1.1 ") != 0 || response.size() < 12) return 0;
    return std::atoi(response.substr(9, 3).c_str());
}

// Names are compared without regard to case, and the first match wins. The search starts after the
// first CR LF, which skips the status line. An empty result means a missing header or an empty
// value.
std::string header_of(const std::string& response, const std::string& name) {
    const size_t end = response.find("\r\n\r\n");
    const std::string head = response.substr(0, end);
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        const size_t colon = head.find(':', at);
        if (colon == std::string::npos) break;
        if (strcasecmp(head.substr(at, colon - at).c_str(), name.c_str()) == 0) {
            // The last header has no CR LF left after it in "head"; the length then runs past the
            // end and substr takes the rest.
            const size_t line_end = head.find("\r\n", colon);
            std::string value = head.substr(colon + 1, line_end - colon - 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            return value;
        }
    }
    return "";
}

}  // namespace web_tests
