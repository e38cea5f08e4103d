// What the web view's tests share: demo books in folders of a test's own with the clock pinned,
// the site's answers read whole (a streamed body collected), a server of the site running on a
// free loopback port in a thread of the test, and a raw HTTP exchange with it over a socket.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/homebooks/web_books.h"
#include "tools/homebooks/web_server.h"
#include "tools/homebooks/web_site.h"
#include "tools/tool_test_support.h"

namespace web_tests {

// The day the tests' books are seen on (the demo books hold 2024).
constexpr const char* kClock = "2024-12-31 12:00:00";
constexpr int kToday = 20241231;

// Makes the folder (under the current one) and the program's demo books in it; returns its
// absolute path.
std::string make_demo_books(const std::string& folder, const std::string& program);
// The section of a folder's books of that program.
homebooks::BookSection section_of(const std::string& folder, const std::string& program);
// Every file of the folder with its bytes.
std::map<std::string, std::string> folder_files(const std::string& folder);

// A request to the site: the path and the query after "?", split but not decoded (the tests'
// values need no decoding).
homebooks::WebRequest request_of(const std::string& address);
// The answer's body, made whole when it is streamed.
std::string body_of(const homebooks::WebAnswer& answer);

// The report's bytes as `homebooks report` prints them in the folder.
std::string report_bytes(const std::string& folder, const std::string& program,
                         const std::string& report);
// The texts of a report page's blocks, each page's text with "\f" after it where a rule ends it:
// what the report printed, with CR LF as LF.
std::string report_text_of_page(const std::string& html);

// A test in a temporary folder with the clock pinned.
class WebTest : public tool_tests::TempDirTest {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The site served on a free port of 127.0.0.1 in a thread, stopped at the end.
class RunningServer {
  public:
    RunningServer(std::vector<homebooks::BookSection> sections, homebooks::WebLimits limits = {});
    ~RunningServer();
    int port() const { return server_->port(); }
    const std::string& token() const { return server_->token(); }
    // "Cookie: homebooks-PORT=TOKEN".
    std::string cookie_header() const;

  private:
    homebooks::WebSite site_;
    std::unique_ptr<homebooks::WebServer> server_;
    std::thread thread_;
};

// Sends the bytes to 127.0.0.1:port and reads until the server closes the connection or
// the seconds pass; what came back.
std::string send_request(int port, const std::string& bytes, double seconds = 5);
// A GET of the target with the headers given (each ending in CR LF), Host of the server and
// the connection closed after the answer.
std::string get(int port, const std::string& target, const std::string& headers = "");
// The status code of an HTTP response; 0 when there is none.
int status_of(const std::string& response);
// The value of a header of an HTTP response; empty when absent.
std::string header_of(const std::string& response, const std::string& name);

}  // namespace web_tests
