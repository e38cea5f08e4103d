// The journal export over large books: `homebooks init accounts --entries N` (the synthetic rows
// of tools/homebooks/synthetic.h), then `homebooks export --journal` written to a file, timed.
//
//   build/bin/journal_bench 1000000     # KEEP=1 keeps the books and the journal
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "bench/bench_support.h"
#include "tools/homebooks/init.h"
#include "tools/homebooks/journal.h"

// Makes synthetic books in a fresh directory, exports them as a journal file, and prints a result
// line with time and peak memory for each of the two phases. If either phase fails, its error goes
// to standard error and the exit code is 1.
int main(int argc, char** argv) {
    long n = bench::entry_count(argc, argv);
    std::string dir = bench::enter_fresh_directory("journal_bench");
    bench::MemorySampler memory;

    homebooks::InitRequest request;
    request.program = &books::accounts_schema();
    request.entries = static_cast<uint64_t>(n);
    request.seed = bench::kSeed;
    std::string error;
    // Reset before the stopwatch starts, so that handing freed memory back to the system is not
    // timed.
    memory.reset();
    bench::Stopwatch made;
    if (homebooks::init_files(request, &error) != 0) {
        std::fprintf(stderr, "journal_bench: %s\n", error.c_str());
        return 1;
    }
    bench::report("homebooks", "init", n, n, made.seconds(), memory.peak_kib());

    std::ofstream out("books.journal", std::ios::binary | std::ios::trunc);
    std::ostringstream warnings;
    memory.reset();
    bench::Stopwatch exported;
    int result = homebooks::export_journal(nullptr, std::nullopt, out, warnings, &error);
    // Closed before the clock is read, so that writing out the last buffered bytes counts as
    // export time, and file_size below sees the whole journal.
    out.close();
    double seconds = exported.seconds();
    if (result != 0) {
        std::fprintf(stderr, "journal_bench: %s\n", error.c_str());
        return 1;
    }
    bench::report("homebooks", "export_journal", n, n, seconds, memory.peak_kib());
    std::printf("journal=%s bytes=%llu\n", (dir + "/books.journal").c_str(),
                static_cast<unsigned long long>(std::filesystem::file_size("books.journal")));

    if (std::getenv("KEEP") == nullptr) std::filesystem::remove_all(dir);
    return 0;
}
