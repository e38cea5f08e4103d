// The gate of the web view's server, over real loopback sockets: the token and its cookie, the
// Host header, the methods, the safety headers on every answer, and malformed requests
// (overlong lines and headers, bad percent-encoding, huge queries, unknown methods, slow
// clients), after each of which the server goes on serving.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>

#include "web/web_test_support.h"

namespace web_tests {
namespace {

class GateTest : public WebTest {
  protected:
    void SetUp() override {
        // Overriding SetUp replaces the base's, so it has to be called here, before the books are
        // made.
        WebTest::SetUp();
        folder_ = make_demo_books("books", "accounts");
    }
    std::string folder_;
};

// One second each for a request's head and for an idle connection, so that tests which wait for
// the server to give up end soon. The other limits keep their defaults.
homebooks::WebLimits quick_limits() {
    homebooks::WebLimits limits;
    limits.head_seconds = 1;
    limits.idle_seconds = 1;
    return limits;
}

void expect_safety_headers(const std::string& response) {
    // Compared as a whole, so a change to the server's policy must be made here as well.
    EXPECT_EQ(header_of(response, "Content-Security-Policy"),
              "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
              "base-uri 'none'; frame-ancestors 'none'")
        << response.substr(0, 400);
    EXPECT_EQ(header_of(response, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(header_of(response, "Referrer-Policy"), "no-referrer");
}

TEST_F(GateTest, TheTokenOpensThePagesAndBecomesTheCookie) {
    RunningServer server({section_of(folder_, "accounts")});
    EXPECT_EQ(status_of(get(server.port(), "/")), 403);
    EXPECT_EQ(status_of(get(server.port(), "/?token=0123")), 403);
    // The right token under the wrong cookie name is refused. The name carries the port because
    // browsers share cookies between all ports of a host, and two servers would otherwise
    // overwrite each other's.
    EXPECT_EQ(status_of(get(server.port(), "/", "Cookie: homebooks-1=" + server.token() + "\r\n")),
              403);

    const std::string opened = get(server.port(), "/b/0/entries?book=1&token=" + server.token());
    EXPECT_EQ(status_of(opened), 303);
    // The redirect keeps the other parameters and drops the token, so it does not stay in the
    // browser's address bar.
    EXPECT_EQ(header_of(opened, "Location"), "/b/0/entries?book=1");
    EXPECT_EQ(header_of(opened, "Set-Cookie"), "homebooks-" + std::to_string(server.port()) + "=" +
                                                   server.token() +
                                                   "; Path=/; HttpOnly; SameSite=Strict");

    const std::string page = get(server.port(), "/b/0/entries?book=1", server.cookie_header());
    EXPECT_EQ(status_of(page), 200);
    EXPECT_NE(page.find("Bank Current"), std::string::npos);
    // The style sheet shows nothing of the books and needs no token.
    EXPECT_EQ(status_of(get(server.port(), "/style.css")), 200);
    // A chart shows the books' figures, so unlike the style sheet it is refused without the
    // cookie.
    EXPECT_EQ(status_of(get(server.port(), "/b/0/charts/balances.svg")), 403);
}

TEST_F(GateTest, AHostOtherThanThisMachineIsRefused) {
    RunningServer server({section_of(folder_, "accounts")}, quick_limits());
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string host;
        int status;
    };
    // Each request carries the valid cookie, so a 403 can come only from the host. The name must
    // be one of this machine's, in any case of letters, with exactly this port: for port 40000, a
    // missing port, 140000 and "40000.evil" are all refused.
    for (const Case& c :
         {Case{"127.0.0.1:" + port, 200}, Case{"localhost:" + port, 200},
          Case{"LOCALHOST:" + port, 200}, Case{"[::1]:" + port, 200},
          Case{"attacker.example:" + port, 403}, Case{"127.0.0.1", 403},
          Case{"127.0.0.1:1" + port, 403}, Case{"127.0.0.1:" + port + ".evil", 403}}) {
        const std::string response =
            send_request(server.port(), "GET / HTTP/1.1\r\nHost: " + c.host + "\r\n" +
                                            server.cookie_header() + "Connection: close\r\n\r\n");
        EXPECT_EQ(status_of(response), c.status) << c.host;
    }
    // HTTP/1.0 allows a request without a Host header, but here it is refused like a wrong one.
    const std::string without =
        send_request(server.port(), "GET / HTTP/1.0\r\n" + server.cookie_header() + "\r\n");
    EXPECT_EQ(status_of(without), 403);
    // A second Host header spoils the request even though the first is right.
    const std::string twice = send_request(
        server.port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                           "\r\nHost: attacker.example\r\n" + server.cookie_header() + "\r\n");
    EXPECT_EQ(status_of(twice), 403);
}

TEST_F(GateTest, EveryAnswerCarriesTheSafetyHeaders) {
    RunningServer server({section_of(folder_, "accounts")}, quick_limits());
    // Pages that succeed and ones that fail are mixed on purpose: /b/9/ names a section this
    // server, with its one folder, does not have, and book=x is no number.
    for (const char* target : {"/", "/b/0/reports/trial-balance", "/b/9/", "/style.css",
                               "/b/0/entries?book=x", "/b/0/charts/balances.svg"}) {
        SCOPED_TRACE(target);
        expect_safety_headers(get(server.port(), target, server.cookie_header()));
    }
    expect_safety_headers(get(server.port(), "/"));  // refused for want of the token
    expect_safety_headers(send_request(server.port(), "GARBAGE\r\n\r\n"));
}

TEST_F(GateTest, OnlyGetAndHeadAreAnswered) {
    RunningServer server({section_of(folder_, "accounts")}, quick_limits());
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
    // Host and cookie are right, so the 405 is due to the method alone.
    const std::string post =
        send_request(server.port(), "POST /b/0/entries HTTP/1.1\r\n" + host +
                                        server.cookie_header() + "Content-Length: 3\r\n\r\nabc");
    EXPECT_EQ(status_of(post), 405);
    EXPECT_EQ(header_of(post, "Allow"), "GET, HEAD");
    const std::string head =
        send_request(server.port(), "HEAD /b/0/ HTTP/1.1\r\n" + host + server.cookie_header() +
                                        "Connection: close\r\n\r\n");
    EXPECT_EQ(status_of(head), 200);
    // The status is that of a GET, but the page itself must not be sent.
    EXPECT_EQ(head.find("<html"), std::string::npos);
}

// Each malformed request gets an answer (or, for bytes that are no request, a closed
// connection), never a crash; and the server serves a good request after every one.
struct Malformed {
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // A function rather than a ready text, because the Host line needs the port, which is known
    // only once the test's server runs. Lambdas without captures convert to it.
    std::string (*bytes)(int port);
    int status;  // 0: no answer is expected
};

std::string host_line(int port) {
    return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
}

// None of these requests carries the cookie. The 400, 414 and 431 answers therefore show that the
// form of a request is judged before its token, while a 403 means that it was read as a request
// and then refused.
const Malformed kMalformed[] = {
    {"OverlongRequestLine",
     [](int port) {
         return "GET /" + std::string(40000, 'a') + " HTTP/1.1\r\n" + host_line(port) + "\r\n";
     },
     431},
    {"LongTargetWithinTheHead",
     [](int port) {
         // Short enough for the head as a whole but too long for a target, hence 414 where the
         // 40000 characters above give 431.
         return "GET /?" + std::string(6000, 'b') + " HTTP/1.1\r\n" + host_line(port) + "\r\n";
     },
     414},
    {"ManyHeaders",
     [](int port) {
         std::string headers;
         // No line is long by itself; together they come to 42890 bytes.
         for (int i = 0; i < 2000; ++i) headers += "X-Filler-" + std::to_string(i) + ": value\r\n";
         return "GET / HTTP/1.1\r\n" + host_line(port) + headers + "\r\n";
     },
     431},
    {"OneEndlessHeader",
     [](int port) {
         // Neither this line nor the head ever ends, so the server has to answer from the amount
         // received, without waiting for the blank line.
         return "GET / HTTP/1.1\r\n" + host_line(port) + "X-Long: " + std::string(100000, 'c');
     },
     431},
    {"BadPercentEncoding",
     [](int port) { return "GET /b/0/entries?text=%zz HTTP/1.1\r\n" + host_line(port) + "\r\n"; },
     400},
    {"PercentAtTheEnd",
     [](int port) { return "GET /b/0/entries?text=ab% HTTP/1.1\r\n" + host_line(port) + "\r\n"; },
     400},
    {"NotUtf8",
     [](int port) {
         // The percent-encoding is well formed here; it is the decoded bytes that are not UTF-8.
         return "GET /b/0/entries?text=%ff%fe HTTP/1.1\r\n" + host_line(port) + "\r\n";
     },
     400},
    {"ControlCharacterInThePath",
     [](int port) { return "GET /b/0/%00 HTTP/1.1\r\n" + host_line(port) + "\r\n"; }, 400},
    {"TooManyParameters",
     [](int port) {
         std::string query;
         // The query a0=1&a1=1&... is only 590 characters long, so the number of parameters is
         // what gets it refused, not the length.
         for (int i = 0; i < 100; ++i) {
             query += 'a';
             query += std::to_string(i);
             query += "=1&";
         }
         return "GET /b/0/entries?" + query + " HTTP/1.1\r\n" + host_line(port) + "\r\n";
     },
     414},
    {"UnknownMethod", [](int port) { return "BREW /pot HTTP/1.1\r\n" + host_line(port) + "\r\n"; },
     400},
    {"NotHttp",
     [](int) {
         // The length is given because the bytes include zeros, at which a plain C string would
         // end.
         return std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + "\r\n\r\n";
     },
     400},
    {"NoVersion", [](int port) { return "GET /\r\n" + host_line(port) + "\r\n"; }, 400},
    {"BodyOnAGet",
     [](int port) {
         // Announces a hundred million bytes and sends a thousand: the answer must come without
         // waiting for the rest.
         return "GET / HTTP/1.1\r\n" + host_line(port) + "Content-Length: 100000000\r\n\r\n" +
                std::string(1000, 'd');
     },
     403},
};

class MalformedTest : public GateTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedTest, IsAnsweredAndTheServerGoesOn) {
    RunningServer server({section_of(folder_, "accounts")}, quick_limits());
    const std::string response = send_request(server.port(), GetParam().bytes(server.port()), 3);
    EXPECT_EQ(status_of(response), GetParam().status) << response.substr(0, 300);
    if (GetParam().status != 0) expect_safety_headers(response);
    // Sent to the same server, with the cookie, to show that it outlived the malformed request.
    EXPECT_EQ(status_of(get(server.port(), "/b/0/", server.cookie_header())), 200);
}

INSTANTIATE_TEST_SUITE_P(Requests, MalformedTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// A client that sends its request slowly is given up on after the head's time (408), and does
// not hold up the others meanwhile.
TEST_F(GateTest, ASlowClientIsGivenUpOnWithoutHoldingUpTheOthers) {
    RunningServer server({section_of(folder_, "accounts")}, quick_limits());
    std::vector<std::thread> slow;
    // Sized before the threads start, so each writes to an element of its own and nothing moves
    // under them.
    std::vector<std::string> answers(12);
    for (size_t i = 0; i < answers.size(); ++i) {
        // i is captured by value, since the loop changes it while the threads run.
        slow.emplace_back([&, i] {
            // The request breaks off inside its Host line, so the head stays unfinished until its
            // time runs out.
            answers[i] = send_request(server.port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1", 4);
        });
    }
    // Gives the slow clients time to connect, so that the good request comes after them.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(status_of(get(server.port(), "/b/0/", server.cookie_header())), 200);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The answers may be read only after the threads have ended; the wait was measured before
    // this.
    for (std::thread& thread : slow) thread.join();
    for (const std::string& answer : answers) EXPECT_EQ(status_of(answer), 408) << answer;
    // At most the head's time of the slow clients before it (1 s here): never their whole wait.
    EXPECT_LT(waited, 3.0);
    EXPECT_EQ(status_of(get(server.port(), "/b/0/", server.cookie_header())), 200);
}

// A client that stops reading a long answer is dropped; the server goes on.
TEST_F(GateTest, AClientThatStopsReadingIsDropped) {
    homebooks::WebLimits limits = quick_limits();
    limits.write_seconds = 1;
    RunningServer server({section_of(folder_, "accounts")}, limits);
    std::string requests;
    // Fifty requests for a report go out on one connection. With nobody reading, the answers fill
    // the socket's buffers until the server's write can go no further and its one second runs out.
    for (int i = 0; i < 50; ++i) {
        requests += "GET /b/0/reports/by-reference HTTP/1.1\r\n" + host_line(server.port()) +
                    server.cookie_header() + "\r\n";
    }
    // What came back does not matter here; only the next request, on a new connection, is checked.
    send_request(server.port(), requests, 0.2);
    EXPECT_EQ(status_of(get(server.port(), "/b/0/", server.cookie_header())), 200);
}

}  // namespace
}  // namespace web_tests
