// What the two benchmark programs share: a wall clock, a sampler of the process's private
// anonymous memory (RssAnon of /proc/self/status: heap and anonymous mappings, not the page
// cache of mapped files) whose peak is reported per phase, a fresh working directory, and the
// result line format that bench/run.sh reads.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace bench {

// RssAnon in KiB, or -1 when /proc is not there.
inline long rss_anon_kib() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "RssAnon:", 8) == 0) {
            kib = std::atol(line + 8);
            break;
        }
    }
    std::fclose(f);
    return kib;
}

// Samples RssAnon every millisecond on a thread of its own and keeps the peak since reset().
class MemorySampler {
  public:
    MemorySampler() : thread_([this] { run(); }) {}
    ~MemorySampler() {
        stop_ = true;
        thread_.join();
    }
    // Starts a phase: memory freed by earlier phases is first handed back to the system
    // (malloc_trim), so that the peak is what this phase holds, not what the allocator kept.
    void reset() {
        ::malloc_trim(0);
        peak_ = rss_anon_kib();
    }
    long peak_kib() {
        long now = rss_anon_kib();
        if (now > peak_) peak_ = now;
        return peak_;
    }

  private:
    void run() {
        while (!stop_) {
            long now = rss_anon_kib();
            long seen = peak_.load();
            while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::atomic<long> peak_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class Stopwatch {
  public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

// One result line: "phase=NAME n=N seconds=S per_op_us=U peak_rss_anon_kib=K".
inline void report(const char* engine, const char* phase, long n, long ops, double seconds,
                   long peak_kib) {
    std::printf("engine=%s phase=%s n=%ld seconds=%.3f per_op_us=%.3f peak_rss_anon_kib=%ld\n",
                engine, phase, n, seconds, ops > 0 ? seconds * 1e6 / ops : 0.0, peak_kib);
    std::fflush(stdout);
}

// Makes a new directory under $TMPDIR (or /tmp) and makes it current; returns its path.
inline std::string enter_fresh_directory(const char* tag) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/" + tag + "_XXXXXX";
    std::string path = pattern;
    if (::mkdtemp(path.data()) == nullptr || ::chdir(path.c_str()) != 0) {
        std::perror("bench: working directory");
        std::exit(1);
    }
    return path;
}

// The entry count from the command line (default 100000).
inline long entry_count(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 100000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: %s [ENTRIES]\n", argv[0]);
        std::exit(1);
    }
    return n;
}

constexpr uint64_t kSeed = 1;       // the rows: synthetic_entry(kSeed, i, 999, 999)
constexpr int kSeeks = 10000;       // look-ups of random account numbers
constexpr unsigned kSeekSeed = 42;  // their generator's seed

}  // namespace bench
