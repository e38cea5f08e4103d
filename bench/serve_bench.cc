// The web view under load: `homebooks serve` on books of N synthetic entries (default
// 1,000,000, made with `homebooks init accounts --entries N` in a new directory), measured from
// this program over 127.0.0.1 only:
//
//   overview   GET /b/0/ (the twelve months to today) and /b/0/?period=YEAR: best of REPEAT
//   entries    a register page, every entry and one book's (its running balance): best of REPEAT
//   report     the trial balance page, against `homebooks report accounts trial-balance` run
//              as a process the same number of times (best of each)
//   load       CLIENTS clients at once (default 32), each making REQUESTS requests (default
//              200) of a mix of pages (register pages with filters and pages, the overview,
//              the Months page, a report, the style sheet), one connection a request; every
//              answer must be 200 with its whole body. It stops early after LIMIT seconds
//              (default 900). The median and 99th percentile latency are printed.
//
// The server's private anonymous memory (RssAnon of its /proc/PID/status, sampled every
// millisecond) is printed as its peak over each phase and over the whole run; goal < 64 MiB.
//
// Usage: serve_bench [ENTRIES]   (REPEAT, CLIENTS, REQUESTS, LIMIT from the environment)
#include <arpa/inet.h>
#include <limits.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string program_dir() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    return std::filesystem::path(path).parent_path().string();
}

long setting(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text ? std::atol(text) : fallback;
}

// RssAnon of another process, in KiB; -1 when it cannot be read.
long rss_anon_of(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "RssAnon:", 8) == 0) kib = std::atol(line + 8);
    }
    std::fclose(f);
    return kib;
}

// The server's memory, sampled on a thread of its own: the peak of the phase and of the run.
class ServerMemory {
  public:
    explicit ServerMemory(pid_t pid) : pid_(pid), thread_([this] { run(); }) {}
    ~ServerMemory() {
        stop_ = true;
        thread_.join();
    }
    void reset() { phase_ = 0; }
    long phase_peak() const { return phase_; }
    long run_peak() const { return run_; }

  private:
    void run() {
        while (!stop_) {
            const long now = rss_anon_of(pid_);
            if (now > phase_) phase_ = now;
            if (now > run_) run_ = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    pid_t pid_;
    std::atomic<long> phase_{0}, run_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// `homebooks serve --port 0` in the folder: its pid, port and token.
struct Server {
    pid_t pid = -1;
    int port = 0;
    std::string token;
};

Server start_server(const std::string& homebooks) {
    Server server;
    int out[2];
    if (::pipe(out) != 0) return server;
    server.pid = ::fork();
    if (server.pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(homebooks.c_str(), homebooks.c_str(), "serve", "--port", "0", nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string printed;
    char buffer[4096];
    ssize_t n;
    while (printed.find("Ctrl-C") == std::string::npos &&
           (n = ::read(out[0], buffer, sizeof buffer)) > 0) {
        printed.append(buffer, static_cast<size_t>(n));
    }
    std::smatch found;
    if (std::regex_search(printed, found,
                          std::regex(R"(127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))"))) {
        server.port = std::stoi(found[1].str());
        server.token = found[2].str();
    }
    return server;
}

struct Answer {
    int status = 0;
    size_t bytes = 0;  // of the body
    double seconds = 0;
};

// Reads a whole HTTP/1.1 response (Content-Length or chunked) from the socket.
bool read_response(int sock, Answer* answer) {
    std::string data;
    char buffer[65536];
    auto more = [&]() {
        pollfd p{.fd = sock, .events = POLLIN, .revents = 0};
        if (::poll(&p, 1, 120000) <= 0) return false;
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
        return true;
    };
    size_t head_end;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        if (!more()) return false;
    }
    const std::string head = data.substr(0, head_end);
    answer->status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    size_t at = head_end + 4;
    std::smatch length;
    if (std::regex_search(head, length, std::regex("Content-Length: (\\d+)", std::regex::icase))) {
        const size_t want = std::stoul(length[1].str());
        while (data.size() < at + want) {
            if (!more()) return false;
        }
        answer->bytes = want;
        return true;
    }
    if (head.find("chunked") == std::string::npos) return false;
    size_t body = 0;
    for (;;) {
        size_t line_end;
        while ((line_end = data.find("\r\n", at)) == std::string::npos) {
            if (!more()) return false;
        }
        const size_t size = std::stoul(data.substr(at, line_end - at), nullptr, 16);
        while (data.size() < line_end + 2 + size + 2) {
            if (!more()) return false;
        }
        body += size;
        at = line_end + 2 + size + 2;
        // What has been read is let go of: a report page of a million entries is big.
        data.erase(0, at);
        at = 0;
        if (size == 0) break;
    }
    answer->bytes = body;
    return true;
}

// One GET on a connection of its own.
Answer fetch(const Server& server, const std::string& target) {
    Answer answer;
    const auto started = Clock::now();
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + target +
                                    " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) +
                                    "\r\nCookie: homebooks-" + std::to_string(server.port) + "=" +
                                    server.token + "\r\nConnection: close\r\n\r\n";
        if (::send(sock, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            if (!read_response(sock, &answer)) answer.status = 0;
        }
    }
    ::close(sock);
    answer.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return answer;
}

// The best of `repeat` fetches of the target, in milliseconds; -1 when one failed.
double best_fetch(const Server& server, const std::string& target, int repeat, size_t* bytes) {
    double best = 1e9;
    for (int i = 0; i < repeat; ++i) {
        const Answer answer = fetch(server, target);
        if (answer.status != 200) {
            std::fprintf(stderr, "serve_bench: %s answered %d\n", target.c_str(), answer.status);
            return -1;
        }
        *bytes = answer.bytes;
        best = std::min(best, answer.seconds * 1000);
    }
    return best;
}

double best_report_process(const std::string& homebooks, int repeat) {
    double best = 1e9;
    for (int i = 0; i < repeat; ++i) {
        bench::Stopwatch clock;
        const std::string command = homebooks + " report accounts trial-balance > /dev/null";
        if (std::system(command.c_str()) != 0) return -1;
        best = std::min(best, clock.seconds() * 1000);
    }
    return best;
}

void print_phase(const char* phase, long n, double ms, size_t bytes, long peak_kib,
                 const char* goal) {
    std::printf(
        "engine=serve phase=%s n=%ld ms=%.1f bytes=%zu server_peak_rss_anon_kib=%ld  # %s\n", phase,
        n, ms, bytes, peak_kib, goal);
}

// The pages of the load, chosen at random for each request.
std::string load_target(std::mt19937& random, int year) {
    const int pick = static_cast<int>(random() % 100);
    const std::string y = std::to_string(year);
    if (pick < 40) return "/b/0/entries?page=" + std::to_string(1 + random() % 10000);
    if (pick < 55)
        return "/b/0/entries?book=" + std::to_string(1 + random() % 99) +
               "&page=" + std::to_string(1 + random() % 20);
    if (pick < 62)
        return "/b/0/entries?text=" + std::string(1, static_cast<char>('a' + random() % 26)) +
               "&outstanding=1";
    if (pick < 70) return "/b/0/entries?period=" + y + "-Q" + std::to_string(1 + random() % 4);
    if (pick < 77) return "/b/0/?period=" + y;
    if (pick < 82) return "/b/0/months?period=" + y + "-Q" + std::to_string(1 + random() % 4);
    if (pick < 85) return "/b/0/reports/trial-balance";
    return "/style.css";
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int repeat = static_cast<int>(setting("REPEAT", 5));
    const int clients = static_cast<int>(setting("CLIENTS", 32));
    const int requests = static_cast<int>(setting("REQUESTS", 200));
    const double limit = static_cast<double>(setting("LIMIT", 900));
    const std::string homebooks = program_dir() + "/homebooks";

    const std::string folder = bench::enter_fresh_directory("serve_bench");
    const std::string init =
        homebooks + " init accounts --entries " + std::to_string(n) + " > /dev/null";
    if (std::system(init.c_str()) != 0) {
        std::fprintf(stderr, "serve_bench: %s failed\n", init.c_str());
        return 1;
    }
    Server server = start_server(homebooks);
    if (server.port == 0) {
        std::fprintf(stderr, "serve_bench: homebooks serve did not start\n");
        return 1;
    }
    ServerMemory memory(server.pid);
    // The first walk brings the files into the page cache; the pages of a period ask for a year
    // the synthetic entries have.
    const Answer warm = fetch(server, "/b/0/entries?page=99999999");
    const int year = 2024;
    std::printf("# %ld entries; server pid %d on port %d; warm-up %.0f ms\n", n, server.pid,
                server.port, warm.seconds * 1000);

    struct Timed {
        const char* phase;
        std::string target;
        const char* goal;
    };
    const Timed timed[] = {
        {"overview", "/b/0/", "goal < 300 ms"},
        {"overview_year", "/b/0/?period=" + std::to_string(year), "goal < 300 ms"},
        {"entries", "/b/0/entries?page=5000", "goal < 50 ms"},
        {"entries_book", "/b/0/entries?book=7&page=3", "goal < 50 ms"},
        {"months", "/b/0/months?period=" + std::to_string(year), "for information"},
    };
    for (const Timed& t : timed) {
        memory.reset();
        size_t bytes = 0;
        const double ms = best_fetch(server, t.target, repeat, &bytes);
        print_phase(t.phase, n, ms, bytes, memory.phase_peak(), t.goal);
    }
    memory.reset();
    size_t report_bytes = 0;
    const double page_ms = best_fetch(server, "/b/0/reports/trial-balance", repeat, &report_bytes);
    const long report_peak = memory.phase_peak();
    const double process_ms = best_report_process(homebooks, repeat);
    print_phase("report_page", n, page_ms, report_bytes, report_peak,
                "goal <= 1.2 x report_process");
    std::printf("engine=serve phase=report_process n=%ld ms=%.1f ratio=%.2f  # %s\n", n, process_ms,
                page_ms / process_ms, page_ms <= 1.2 * process_ms ? "ok" : "MISSED");

    memory.reset();
    std::vector<double> latencies;
    std::mutex latencies_lock;
    std::atomic<int> errors{0}, done{0};
    const auto deadline = Clock::now() + std::chrono::duration<double>(limit);
    bench::Stopwatch load_clock;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            std::mt19937 random(static_cast<unsigned>(1000 + c));
            std::vector<double> mine;
            for (int r = 0; r < requests && Clock::now() < deadline; ++r) {
                const Answer answer = fetch(server, load_target(random, year));
                if (answer.status != 200 || answer.bytes == 0) ++errors;
                mine.push_back(answer.seconds * 1000);
                ++done;
            }
            std::lock_guard<std::mutex> hold(latencies_lock);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (std::thread& thread : threads) thread.join();
    const double load_seconds = load_clock.seconds();
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(
                         latencies.size() - 1,
                         static_cast<size_t>(p * static_cast<double>(latencies.size())))];
    };
    std::printf(
        "engine=serve phase=load n=%ld clients=%d requests=%d done=%d errors=%d seconds=%.1f "
        "median_ms=%.1f p99_ms=%.1f server_peak_rss_anon_kib=%ld  # goal: no error\n",
        n, clients, requests, done.load(), errors.load(), load_seconds, percentile(0.5),
        percentile(0.99), memory.phase_peak());
    std::printf(
        "engine=serve phase=whole_run n=%ld server_peak_rss_anon_kib=%ld  # goal < 65536 KiB %s\n",
        n, memory.run_peak(), memory.run_peak() < 65536 ? "ok" : "MISSED");
    ::kill(server.pid, SIGTERM);
    int status = 0;
    ::waitpid(server.pid, &status, 0);
    if (std::getenv("KEEP") == nullptr) std::filesystem::remove_all(folder);
    return errors.load() == 0 && done.load() == clients * requests ? 0 : 1;
}
