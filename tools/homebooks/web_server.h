// The web view's HTTP server: the pages of a WebSite (tools/homebooks/web_site.h) over HTTP/1.1
// with cpp-httplib, on the loopback addresses only, behind a gate every request passes first:
//
// - the Host header must name the server as a browser on this machine does (127.0.0.1:PORT,
//   localhost:PORT or [::1]:PORT), so that a page of another site that has its name resolve to
//   127.0.0.1 (DNS rebinding) is refused (403);
// - the token of the run (random, new each run) must come as the cookie the first page sets, or
//   as ?token=... in the address the command prints, which is answered with the cookie and a
//   redirect to the same address without it; anything else is refused (403). The style sheet
//   and the icon, which show nothing of the books, are served without it;
// - only GET and HEAD (405 otherwise);
// - a request's line and headers must arrive within 16 KiB and 10 seconds (431 or 408, and the
//   connection closed), its address within 4 KiB with at most 32 parameters and sound
//   percent-encoding of UTF-8 (414 or 400).
//
// Every answer carries a strict Content-Security-Policy (nothing but the site's own style sheet
// and images, no script, no frame), X-Content-Type-Options: nosniff, Referrer-Policy: no-referrer
// and Cache-Control: no-store. A malformed request is answered and forgotten: nothing a client
// sends ends the server or stops it serving the others.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/homebooks/web_site.h"

namespace homebooks {

// The default port of `homebooks serve`: "home" on a telephone's keys.
constexpr int kDefaultPort = 4663;

struct WebLimits {
    size_t head_bytes = 16 * 1024;  // request line and headers
    int head_seconds = 10;          // from the request's first byte to its blank line
    size_t target_bytes = 4096;     // the path and query of the request line
    size_t parameters = 32;
    int idle_seconds = 5;    // a kept-alive connection waits this long for its next request
    int write_seconds = 10;  // a client that takes no bytes for this long is dropped
    int threads = 8;         // requests answered at once on each address
};

class WebServer {
  public:
    WebServer(const WebSite& site, WebLimits limits = {});
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds 127.0.0.1 at the port (0: any free one) and [::1] at the same port where the
    // machine has it. 0, or 1 with *error set.
    int bind(int port, std::string* error);
    int port() const { return port_; }
    // "http://127.0.0.1:PORT/?token=...": the address to open.
    std::string address() const;
    const std::string& token() const { return token_; }

    // Serves until stop() (from another thread or a signal's watcher).
    void run();
    void stop();

  private:
    class Listener;
    const WebSite& site_;
    WebLimits limits_;
    std::string token_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<std::unique_ptr<Listener>> listeners_;
};

// A new random token: 32 bytes from the system's random source as 64 hexadecimal digits; empty
// when the source cannot be read.
std::string random_token();

}  // namespace homebooks
