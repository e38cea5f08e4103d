// HOMEACC2 for the tests that stop a rewrite of the table (the pack, the copy through the .BAK)
// dead at every step: the entries put on disk, their files kept and put back between the runs, a
// run stopped through a FaultFileSystem, and what the next run must find.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fault_fs_support.h"
#include "table_fixture_support.h"

namespace tables_test {

// How put_entries_on_disk numbers its entries: entry i has the REF ref_format filled with i,
// ACC_NO i % acc_modulus, NL_NO nl_from - i and NETRECD i * recd_step; it is marked for deletion
// when i is a multiple of marked_every or is also_marked.
struct EntriesPattern {
    const char* ref_format;
    int acc_modulus;
    int nl_from;
    double recd_step;
    int marked_every;
    int also_marked;
};

class RewriteStopTest : public EntriesTest {
  protected:
    // side_files: the files of an unfinished rewrite, never there once the table is open again;
    // backup: a file it leaves until it is finished ("" for none).
    RewriteStopTest(std::vector<std::string> side_files, std::string backup)
        : side_files_(std::move(side_files)), backup_(std::move(backup)) {}

    // n entries, some marked; flushed, so that the files on disk are complete. Sets original and
    // kept.
    void put_entries_on_disk(int n, const EntriesPattern& pattern);
    // Keeps the table and index files as they are on disk; put_back_files writes them again and
    // removes the side files and the backup.
    void save_files();
    void put_back_files();

    // Opens the entries through a file system that fails its nth operation of that kind (and
    // every later one with for_good), runs the step, and ends the run without closing: nothing
    // the run still holds reaches the files when it stopped dead; after mere failures it is
    // forgotten all the same. True when the fault came.
    bool run_stopped(FaultOp op, int nth, bool for_good, const std::function<void()>& step);
    // The next run's opening of the entries, stopped dead after its nth change; true when it
    // stopped.
    bool open_stopped_at(int nth);

    // What the next run sees: the table reopened through the real file system holds the kept
    // records or the original ones, its indexes agree with it, and no side file is left.
    void expect_sound_after_reopen(const std::string& where);

    static bool exists(const std::string& name);

    std::vector<std::string> original;
    std::vector<std::string> kept;
    std::vector<std::vector<uint8_t>> files;  // HOMEACC2.DBF, HACC2.NDX, HACC3.NDX, HACC4.NDX

  private:
    bool run_through_faults(const std::function<void(FaultFileSystem&)>& run);

    std::vector<std::string> side_files_;
    std::string backup_;
};

}  // namespace tables_test
