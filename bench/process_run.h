// Running a program as a whole process for the benchmarks: its wall time from before the fork to
// after it was reaped, its peak resident set (the kernel's high-water mark, mapped files
// included) and its peak anonymous resident memory (RssAnon: heap, stacks, anonymous mappings).
// The kernel keeps no high-water mark of RssAnon, so it is sampled from /proc/PID/status every
// 200 microseconds by a thread, and read once more when the process stops at its exit (a ptrace
// exit stop, before its memory is released): the largest reading is the figure. Short peaks
// between two samples can be missed; memory still held at the exit cannot.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace bench {

struct ProcessRun {
    double seconds = 0;
    long peak_rss_kib = 0;
    long peak_anon_kib = 0;
    int exit_code = -1;
};

// RssAnon of a process in KiB, or -1 when it cannot be read.
inline long process_rss_anon_kib(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE* f = std::fopen(path, "r");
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

// Runs argv[0] (a path) with the arguments, standard output to out_path (standard error to
// /dev/null), in the current directory, environment as it is.
inline ProcessRun run_process(const std::vector<std::string>& argv, const std::string& out_path) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0) _exit(127);
        ::dup2(out, 1);
        ::dup2(null, 2);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    // The stop at the exec: from here the program runs; its exit will stop it once more.
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return run;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    std::atomic<bool> done{false};
    std::atomic<long> peak{0};
    std::thread sampler([&] {
        while (!done) {
            const long now = process_rss_anon_kib(pid);
            if (now > peak) peak = now;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    struct rusage usage {};
    for (;;) {
        if (::wait4(pid, &status, 0, &usage) != pid) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (WIFSTOPPED(status) && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            const long at_exit = process_rss_anon_kib(pid);
            if (at_exit > peak) peak = at_exit;
            ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
            continue;
        }
        // Any other stop: the signal goes on to the program.
        const int signal = WIFSTOPPED(status) ? WSTOPSIG(status) : 0;
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(long(signal)));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done = true;
    sampler.join();
    run.peak_rss_kib = usage.ru_maxrss;
    run.peak_anon_kib = peak;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace bench
