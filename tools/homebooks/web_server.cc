#include "tools/homebooks/web_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "tools/homebooks/stored_text.h"

namespace homebooks {

namespace {

using Clock = std::chrono::steady_clock;

// Requests one connection may carry before it is closed.
constexpr int kRequestsPerConnection = 100;
// How often a waiting connection looks whether the server is stopping.
constexpr int kStopLookMilliseconds = 200;

// Shared by the listeners' default headers and by LimitedStream::refuse, which writes its answers
// without the library. The policy lets pages load styles and images from this server only and run
// no scripts, so a page that needs a script or an inline style will not work until the policy
// changes too.
const httplib::Headers& safety_headers() {
    static const httplib::Headers headers = {
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
         "base-uri 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
        {"Cache-Control", "no-store"},
    };
    return headers;
}

// An address of another family gives an empty text and leaves *port as the caller set it.
std::string address_of(const sockaddr_storage& address, int* port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        *port = ntohs(v6.sin6_port);
    } else if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        *port = ntohs(v4.sin_port);
    }
    return text;
}

// A connection's bytes under the gate's limits: a request's line and headers get so many
// bytes and so much time, a client that takes no bytes is given up on, and a connection kept
// alive waits only so long for its next request. A request over its limits is answered here
// (431 or 408) and the connection ends: everything after the answer fails.
class LimitedStream : public httplib::Stream {
  public:
    // The socket is borrowed: the listener that made the stream closes it. The limits and the stop
    // flag are kept as references and must outlive the stream. The allowance starts at 0, so
    // begin_request() has to come before the first read().
    LimitedStream(int sock, const WebLimits& limits, const std::atomic<bool>& stopping)
        : sock_(sock), limits_(limits), stopping_(stopping) {}

    // Waits for the next request's first byte: false when none comes in time, the client
    // closed the connection or the server is stopping.
    bool wait_for_request() {
        if (failed_) return false;
        // Bytes of the next request may have come in together with the last one; polling the
        // socket would not show them.
        if (pos_ < len_) return true;
        const Clock::time_point until = Clock::now() + std::chrono::seconds(limits_.idle_seconds);
        while (!stopping_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            // The wait is cut into short pieces so that a stop is noticed within about 200 ms
            // rather than after the whole idle time.
            const int ready =
                wait(POLLIN, std::min<int>(static_cast<int>(left.count()), kStopLookMilliseconds));
            if (ready < 0) return false;
            if (ready > 0) return fill_once() > 0;
        }
        return false;
    }
    // A new request's allowance of bytes and time.
    void begin_request() {
        // Called once the first byte is there, so the idle time before a request does not count
        // against its deadline. Bytes already in the buffer are charged to the allowance as read()
        // hands them out.
        allowance_ = limits_.head_bytes;
        deadline_ = Clock::now() + std::chrono::seconds(limits_.head_seconds);
    }
    bool failed() const { return failed_; }

    bool is_readable() const override { return pos_ < len_ || wait(POLLIN, 0) > 0; }
    bool is_writable() const override {
        return !failed_ && wait(POLLOUT, limits_.write_seconds * 1000) > 0;
    }

    // Hands out buffered bytes and goes to the socket only when none are left. The deadline is
    // therefore looked at only when more bytes are needed, while the allowance is checked on each
    // call.
    ssize_t read(char* ptr, size_t size) override {
        if (failed_) return -1;
        if (pos_ == len_) {
            const ssize_t got = fill();
            if (got <= 0) return got;
        }
        // The refusal comes when a byte beyond the allowance is asked for: a head of exactly
        // head_bytes bytes still passes if nothing more is read.
        if (allowance_ == 0) {
            refuse(431, "Request Header Fields Too Large",
                   "The request's line and headers are longer than this server takes.");
            return -1;
        }
        // The smallest of three bounds: with 500 bytes wanted, 300 buffered and 200 of the
        // allowance left, 200 are copied. None of the three is 0 here unless the caller asked for
        // 0 bytes.
        const size_t n = std::min({size, len_ - pos_, allowance_});
        std::memcpy(ptr, buffer_ + pos_, n);
        pos_ += n;
        allowance_ -= n;
        return static_cast<ssize_t>(n);
    }

    // Either the whole piece is sent or the connection has failed; a partial count is not
    // returned.
    ssize_t write(const char* ptr, size_t size) override {
        if (failed_) return -1;
        return send_all(ptr, size) ? static_cast<ssize_t>(size) : -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        end_of(&getpeername, &ip, &port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        end_of(&getsockname, &ip, &port);
    }
    socket_t socket() const override { return sock_; }

  private:
    // The address and port of one end of the connection, as getpeername or getsockname tells.
    void end_of(int (*name)(int, sockaddr*, socklen_t*), std::string* ip, int* port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        *port = -1;
        if (name(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            *ip = address_of(address, port);
        }
    }

    int wait(short events, int milliseconds) const {
        pollfd p{.fd = sock_, .events = events, .revents = 0};
        // A signal may interrupt poll without anything being wrong, so it is called again. The
        // result is above 0 when ready, 0 when the time ran out and below 0 on an error.
        for (;;) {
            const int ready = ::poll(&p, 1, milliseconds);
            if (ready >= 0 || errno != EINTR) return ready;
        }
    }

    // Reads what has come: > 0 bytes, 0 the client closed, < 0 failed.
    ssize_t fill_once() {
        // Received bytes go to the start of the buffer, over what is there, so this may be called
        // only when pos_ equals len_. A close by the client also sets failed_: the 0 is returned
        // once and later reads give -1.
        for (;;) {
            const ssize_t got = ::recv(sock_, buffer_, sizeof buffer_, 0);
            if (got > 0) {
                pos_ = 0;
                len_ = static_cast<size_t>(got);
                return got;
            }
            if (got < 0 && errno == EINTR) continue;
            failed_ = true;
            return got;
        }
    }

    // Waits for bytes until the request's deadline.
    ssize_t fill() {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            // A stop is treated like a missed deadline, so a client halfway through its request
            // gets an answer instead of a connection that just ends.
            if (left.count() <= 0 || stopping_) {
                refuse(408, "Request Timeout", "The request did not arrive in time.");
                return -1;
            }
            const int ready =
                wait(POLLIN, std::min<int>(static_cast<int>(left.count()), kStopLookMilliseconds));
            if (ready < 0) {
                failed_ = true;
                return -1;
            }
            if (ready > 0) return fill_once();
        }
    }

    bool send_all(const char* data, size_t size) {
        size_t sent = 0;
        while (sent < size) {
            // The limit is for each wait, not for the whole answer: a slow client that keeps
            // taking bytes may go on, and one that takes none for write_seconds is dropped.
            if (wait(POLLOUT, limits_.write_seconds * 1000) <= 0) {
                failed_ = true;
                return false;
            }
            // MSG_NOSIGNAL turns a write to a closed connection into an error here; without it
            // SIGPIPE would by default end the whole process. send may take fewer bytes than
            // offered, hence the loop.
            const ssize_t n = ::send(sock_, data + sent, size - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                failed_ = true;
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // The answer to a request over its limits; the connection ends after it.
    void refuse(int status, const char* reason, const std::string& message) {
        // Written by hand because the library is still in the middle of reading the request. The
        // length counts the line feed added after the message, hence the + 1.
        std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                             "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                             std::to_string(message.size() + 1) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : safety_headers()) answer += name + ": " + value + "\r\n";
        answer += "\r\n" + message + "\n";
        send_all(answer.data(), answer.size());
        // From here write() fails, so whatever the library tries to answer for the broken request
        // does not follow this answer onto the wire.
        failed_ = true;
    }

    int sock_;
    const WebLimits& limits_;
    const std::atomic<bool>& stopping_;
    // The bytes from pos_ up to len_ have been received but not yet read. They may belong to the
    // next request, which is why one stream serves the whole connection.
    char buffer_[4096];
    size_t pos_ = 0;
    size_t len_ = 0;
    size_t allowance_ = 0;
    Clock::time_point deadline_;
    // Set by a close, an error or a refusal and not cleared again: the connection is over.
    bool failed_ = false;
};

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding, strictly: every "%" begins two hexadecimal digits, "+" is a blank in a
// query, and what comes out is UTF-8 without control characters. False for anything else.
bool percent_decode(std::string_view text, bool query, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Two characters must follow the "%": in "%4" at the end of the text, i + 2 equals the
            // size and the text is refused.
            if (i + 2 >= text.size()) return false;
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high < 0 || low < 0) return false;
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            c = static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+' && query) {
            c = ' ';
        }
        // Checked after decoding, so a line feed written as %0A is refused just like a raw one.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        *out += c;
    }
    // Only the finished text can be checked, since one character may take several escapes: %C3%A9
    // is a single letter.
    return valid_utf8(*out);
}

// All characters are compared even after a difference, so the time taken does not tell how many
// leading ones were right. An empty token matches nothing, not even an empty value, which matters
// because an absent cookie also reads as empty.
bool same_token(const std::string& given, const std::string& token) {
    if (given.size() != token.size() || token.empty()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < token.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    }
    return difference == 0;
}

// The value of the cookie of that name in the request's Cookie headers; empty when absent.
std::string cookie_value(const httplib::Request& request, const std::string& name) {
    const size_t count = request.get_header_value_count("Cookie");
    for (size_t n = 0; n < count; ++n) {
        const std::string header = request.get_header_value("Cookie", n);
        size_t at = 0;
        while (at < header.size()) {
            size_t end = header.find(';', at);
            if (end == std::string::npos) end = header.size();
            std::string_view pair(header.data() + at, end - at);
            while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
            // The "=" is part of the comparison, so that looking for homebooks-80 does not find
            // homebooks-8080. The first match wins.
            if (pair.substr(0, name.size() + 1) == name + "=") {
                return std::string(pair.substr(name.size() + 1));
            }
            at = end + 1;
        }
    }
    return "";
}

void give_plain(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_content(message + "\n", "text/plain; charset=utf-8");
}

// The Host header of a request this server may answer: the loopback name or address with the
// server's port, as browsers write it.
bool host_is_ours(const std::string& host, int port) {
    std::string at = ":";
    at += std::to_string(port);
    std::string lower = host;
    // Host names are the same in capitals and small letters. The whole text must then match, so
    // localhost as the beginning of a longer name does not pass.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "127.0.0.1" + at || lower == "localhost" + at || lower == "[::1]" + at;
}

// The request's path and query from its target, decoded; false with the answer given when the
// target is not one this server takes.
bool read_target(const httplib::Request& request, const WebLimits& limits, WebRequest* out,
                 std::vector<std::string_view>* raw_pairs, httplib::Response& response) {
    // On success out->query and raw_pairs have the same length and order, which answer_request
    // relies on when it leaves out the token. The raw pairs are views into request.target and are
    // valid only as long as the request.
    const std::string& target = request.target;
    if (target.size() > limits.target_bytes) {
        give_plain(response, 414, "The address is longer than this server takes.");
        return false;
    }
    const size_t question = target.find('?');
    const std::string_view path = std::string_view(target).substr(0, question);
    // In a path "+" stands for itself, hence the false; the names and values of the query below
    // are decoded with true.
    if (path.empty() || path[0] != '/' || !percent_decode(path, false, &out->path)) {
        give_plain(response, 400,
                   "The address is not a path of this server (its percent-encoding "
                   "or its characters are wrong).");
        return false;
    }
    if (question == std::string::npos) return true;
    std::string_view query = std::string_view(target).substr(question + 1);
    while (!query.empty()) {
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        // Empty pairs are skipped and do not count towards the limit: "a=1&&b=2" has two
        // parameters.
        if (pair.empty()) continue;
        if (out->query.size() >= limits.parameters) {
            give_plain(response, 414, "The address has more parameters than this server takes.");
            return false;
        }
        // A pair without "=" is a name with an empty value: equals is then the pair's size, and
        // the min below keeps the start of the value from passing the end.
        const size_t equals = std::min(pair.find('='), pair.size());
        std::string name, value;
        if (!percent_decode(pair.substr(0, equals), true, &name) ||
            !percent_decode(pair.substr(std::min(equals + 1, pair.size())), true, &value)) {
            give_plain(response, 400,
                       "A parameter of the address is not percent-encoded UTF-8 text.");
            return false;
        }
        out->query.emplace_back(std::move(name), std::move(value));
        raw_pairs->push_back(pair);
    }
    return true;
}

// The site's answer as the response; a streamed body stops once the server is stopping.
void give_answer(const WebAnswer& answer, bool head, const std::atomic<bool>& stopping,
                 httplib::Response& response) {
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers) response.set_header(name, value);
    if (!answer.stream) {
        response.set_content(answer.body, answer.type);
        return;
    }
    // A HEAD request needs only the headers, so the stream is not run.
    if (head) {
        response.set_header("Content-Type", answer.type);
        return;
    }
    // The provider is called after this function has returned and the answer is gone, so it holds
    // its own copy of the stream. The stop flag may be a reference because it belongs to the
    // server.
    auto stream = answer.stream;
    response.set_chunked_content_provider(
        answer.type, [stream, &stopping](size_t, httplib::DataSink& sink) {
            // One call of the provider writes the whole body. The piece function returns false
            // once the server is stopping or the client no longer takes bytes, which tells the
            // stream to end early.
            stream([&sink, &stopping](std::string_view piece) {
                return !stopping && sink.write(piece.data(), piece.size());
            });
            sink.done();
            return true;
        });
}

// Everything a request meets: the gate, then the site's answer.
void answer_request(const WebSite& site, const WebLimits& limits, const std::string& token,
                    int port, const std::atomic<bool>& stopping, const httplib::Request& request,
                    httplib::Response& response) {
    if (request.method != "GET" && request.method != "HEAD") {
        response.set_header("Allow", "GET, HEAD");
        give_plain(response, 405, "This server only shows pages: GET and HEAD.");
        return;
    }
    // The Host check keeps out pages of other sites whose name has been pointed at this machine:
    // the browser would send that name here. Exactly one header is required, so there is no doubt
    // about which one counts.
    if (request.get_header_value_count("Host") != 1 ||
        !host_is_ours(request.get_header_value("Host"), port)) {
        give_plain(response, 403,
                   "This server answers only to addresses of this machine: open "
                   "http://127.0.0.1:" +
                       std::to_string(port) +
                       "/ as homebooks "
                       "serve printed it.");
        return;
    }
    WebRequest page;
    std::vector<std::string_view> raw_pairs;
    if (!read_target(request, limits, &page, &raw_pairs, response)) return;
    // Browsers do not keep cookies apart by port, so the port is in the name: two servers on one
    // machine would otherwise overwrite each other's cookie.
    const std::string cookie = "homebooks-" + std::to_string(port);
    if (const std::string* given = page.find("token")) {
        if (!same_token(*given, token)) {
            give_plain(response, 403,
                       "This is not the token of this run of homebooks serve: open "
                       "the address it printed when it started.");
            return;
        }
        // The token becomes the cookie, and the address loses it.
        std::string location = request.target.substr(0, request.target.find('?'));
        // The raw pairs are joined again so that the other parameters keep their encoding:
        // /entries?token=T&page=2 becomes /entries?page=2. The names compared are the decoded
        // ones, and a token given twice is dropped twice.
        std::string rest;
        for (size_t i = 0; i < raw_pairs.size(); ++i) {
            if (page.query[i].first == "token") continue;
            rest += (rest.empty() ? "?" : "&") + std::string(raw_pairs[i]);
        }
        response.status = 303;
        response.set_header("Location", location + rest);
        response.set_header("Set-Cookie",
                            cookie + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
        response.set_content("See " + location + rest + "\n", "text/plain; charset=utf-8");
        return;
    }
    // The site's own files are given without the cookie, though the method, Host and address
    // checks above still apply to them. Any other path needs it.
    if (!WebSite::is_site_file(page.path) && !same_token(cookie_value(request, cookie), token)) {
        give_plain(response, 403,
                   "Open the address homebooks serve printed when it started (it "
                   "holds the token of the run): http://127.0.0.1:" +
                       std::to_string(port) + "/?token=...");
        return;
    }
    give_answer(site.answer(page), request.method == "HEAD", stopping, response);
}

}  // namespace

// One listening address: cpp-httplib's server with the connection handling of LimitedStream
// in place of its own.
class WebServer::Listener : public httplib::Server {
  public:
    Listener(const WebLimits& limits, const std::atomic<bool>& stopping)
        : limits_(limits), stopping_(stopping) {
        // Each listener has a pool of its own, so two addresses may use twice this many threads. A
        // connection holds its thread until it closes, also while it waits for a next request. The
        // library deletes the pool.
        const int threads = limits.threads;
        new_task_queue = [threads] {
            return new httplib::ThreadPool(static_cast<size_t>(threads));
        };
        // SO_REUSEADDR only: a second server must not share the port (SO_REUSEPORT would).
        set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        set_default_headers(safety_headers());
        set_payload_max_length(0);
        // What the Keep-Alive header tells clients: the handling below keeps to it.
        set_keep_alive_max_count(kRequestsPerConnection);
        set_keep_alive_timeout(limits.idle_seconds);
    }

    bool bind_at(const std::string& host, int port, int* bound) {
        // Port 0 lets the system choose, and *bound tells which port it took; -1 stands for
        // failure in both cases.
        if (port == 0) {
            *bound = bind_to_any_port(host);
        } else {
            *bound = bind_to_port(host, port) ? port : -1;
        }
        if (*bound < 0) return false;
        // Room for many clients connecting at once (the library listens with a queue of 5).
        ::listen(svr_sock_, 128);
        return true;
    }

  private:
    // Runs one connection from its first request to its close, and owns the socket: it is closed
    // here on every way out of the loop.
    bool process_and_close_socket(socket_t sock) override {
        LimitedStream stream(sock, limits_, stopping_);
        bool result = false;
        for (int count = kRequestsPerConnection; count > 0; --count) {
            if (!stream.wait_for_request()) break;
            stream.begin_request();
            bool closed = false;
            // On the last request the allowed count is used up, so the library is told to close
            // and can say so in its answer. It sets closed when the request or the answer ends the
            // connection.
            result = process_request(stream, count == 1, closed, [](httplib::Request& request) {
                // Answers go as they are: compressing them for a client on the same machine
                // costs time and gains nothing. No byte ranges either.
                request.headers.erase("Accept-Encoding");
                request.headers.erase("Range");
                request.ranges.clear();
            });
            if (!result || closed || stream.failed()) break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return result;
    }

    const WebLimits& limits_;
    const std::atomic<bool>& stopping_;
};

// The token is drawn once and stays the same for the life of the server. A failed draw leaves it
// empty, which bind() reports.
WebServer::WebServer(const WebSite& site, WebLimits limits)
    : site_(site), limits_(limits), token_(random_token()) {}

// Defined here because destroying the listeners needs the full Listener class, which only this
// file has.
WebServer::~WebServer() = default;

// Of use only after bind() has succeeded, since port_ is set there.
std::string WebServer::address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

int WebServer::bind(int port, std::string* error) {
    if (token_.empty()) {
        *error = "the system's random source could not be read for the token";
        return 1;
    }
    stopping_ = false;
    auto make = [this] {
        auto listener = std::make_unique<Listener>(limits_, stopping_);
        listener->set_pre_routing_handler(
            [this](const httplib::Request& request, httplib::Response& response) {
                // The handler reads port_ when a request comes, not when the listener is made, so
                // it sees the port that bind() stores later, also when the system chose it. It
                // captures this, so the server must stay in place while its listeners exist.
                answer_request(site_, limits_, token_, port_, stopping_, request, response);
                // Handled ends the library's own routing: no routes are registered, and
                // answer_request has filled the response in each case.
                return httplib::Server::HandlerResponse::Handled;
            });
        return listener;
    };
    auto v4 = make();
    int bound = -1;
    if (!v4->bind_at("127.0.0.1", port, &bound)) {
        *error = port == 0 ? std::string("no free port on 127.0.0.1: ") + std::strerror(errno)
                           : "port " + std::to_string(port) +
                                 " on 127.0.0.1 cannot be used (another server has it?): give "
                                 "another with --port N, or --port 0 for any free one";
        return 1;
    }
    port_ = bound;
    listeners_.push_back(std::move(v4));
    // [::1] where the machine has it; without it the pages are still at 127.0.0.1.
    auto v6 = make();
    int bound6 = -1;
    if (v6->bind_at("::1", port_, &bound6)) listeners_.push_back(std::move(v6));
    return 0;
}

void WebServer::run() {
    std::vector<std::thread> threads;
    for (auto& listener : listeners_) {
        // Each listener blocks in its accept loop, hence a thread for each. The threads refer to
        // the elements of listeners_, so that list must not change until they are joined.
        threads.emplace_back([&listener] { listener->listen_after_bind(); });
    }
    for (std::thread& thread : threads) thread.join();
}

void WebServer::stop() {
    // The flag ends the open connections and listener->stop() the accepting of new ones. Without
    // the flag an idle connection would hold its thread until its idle time ran out, and run()
    // would wait for it.
    stopping_ = true;
    for (auto& listener : listeners_) listener->stop();
}

// Gives 64 hexadecimal digits for 32 random bytes, or an empty text when the system's source
// fails.
std::string random_token() {
    unsigned char bytes[32];
    size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may be interrupted or give fewer bytes than asked, so the loop goes on from
        // what it has.
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "";
        got += static_cast<size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        // The high half of the byte comes first: 167 gives 10 and 7, written "a7".
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

}  // namespace homebooks
