// Files a rewrite leaves behind that the stop tests do not make: those of the earlier protocol
// (a pack's .PK_ and .PK$, a copy's .CP_ and .CP$ beside its .BAK), read into the journal's
// description, a copy's backup draft .BK_, and journals in states no stop of this program
// leaves. The table_use that finds them finishes or discards each as it must, and touches no
// file that is not the rewrite's.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "rewrite_stop_support.h"
#include "tables/error_numbers.h"
#include "tables/rewrite_journal.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// The table file as the leftovers find it.
enum class Table {
    kAsBefore,  // as before the rewrite
    kPartWay,   // part way through its refill: the first kPartWayRecords kept records
    kKept,      // the kept records: the refill is complete
    kChanged,   // changed since (a record appended): not the rewrite's to finish
};

// The content of a leftover file.
enum class Content {
    kKeptTable,             // a table file of the kept records: a complete side file
    kPartialTable,          // a table file of the first kPartWayRecords kept records
    kOldMarker,             // an old copy marker: "COUNT DIGEST KEPT\n" of the table before
    kOldShortMarker,        // the oldest copy marker: "COUNT DIGEST\n"
    kJunk,                  // text that is no marker
    kJournalKeptBackup,     // the journal at "kept" through the .BAK
    kJournalKeptScratch,    // the journal at "kept" through the .PK_
    kJournalRefilled,       // the journal at "refilled" through the .PK_
    kJournalOfAnotherFile,  // the journal naming a side file that is not this table's
    kJournalOfTheDraft,     // the journal naming the backup's draft, which it never may
};

constexpr size_t kPartWayRecords = 3;

struct Leftover {
    const char* name;
    Table table;
    std::vector<std::pair<const char*, Content>> files;
    bool refilled;                       // the table holds the kept records after the use
    std::vector<const char*> remaining;  // files still there after the use
    std::vector<int> errors;             // reported by the use
    bool opens;                          // table_use gives the table
};

const char* const kEveryLeftoverName[] = {"HOMEACC2.PK_", "HOMEACC2.PK$", "HOMEACC2.CP_",
                                          "HOMEACC2.CP$", "HOMEACC2.BAK", "HOMEACC2.BK_",
                                          "HOMEACC2.RW$", "HOMEACC2.RW_"};

const Leftover kLeftovers[] = {
    // The earlier pack: .PK_ was its side file being written, .PK$ the complete one.
    {"OldPackDraftAlone",
     Table::kAsBefore,
     {{"HOMEACC2.PK_", Content::kPartialTable}},
     false,
     {},
     {},
     true},
    {"OldPackSideBeforeTheRefill",
     Table::kAsBefore,
     {{"HOMEACC2.PK$", Content::kKeptTable}},
     true,
     {},
     {},
     true},
    {"OldPackSidePartWay",
     Table::kPartWay,
     {{"HOMEACC2.PK$", Content::kKeptTable}, {"HOMEACC2.PK_", Content::kPartialTable}},
     true,
     {},
     {},
     true},
    {"OldPackSideAfterTheRefill",
     Table::kKept,
     {{"HOMEACC2.PK$", Content::kKeptTable}},
     true,
     {},
     {},
     true},
    {"OldPackSideOfAChangedTable",
     Table::kChanged,
     {{"HOMEACC2.PK$", Content::kKeptTable}},
     false,
     {},
     {},
     true},
    // The earlier copy: .CP_ was its marker being written, .CP$ the marker beside a complete .BAK.
    {"OldCopyDraftMarkerAlone",
     Table::kAsBefore,
     {{"HOMEACC2.BAK", Content::kKeptTable}, {"HOMEACC2.CP_", Content::kOldMarker}},
     false,
     {"HOMEACC2.BAK"},
     {},
     true},
    {"OldCopyMarkerBeforeTheRefill",
     Table::kAsBefore,
     {{"HOMEACC2.BAK", Content::kKeptTable}, {"HOMEACC2.CP$", Content::kOldMarker}},
     true,
     {},
     {},
     true},
    {"OldestCopyMarkerBeforeTheRefill",
     Table::kAsBefore,
     {{"HOMEACC2.BAK", Content::kKeptTable}, {"HOMEACC2.CP$", Content::kOldShortMarker}},
     true,
     {},
     {},
     true},
    {"OldCopyMarkerPartWay",
     Table::kPartWay,
     {{"HOMEACC2.BAK", Content::kKeptTable}, {"HOMEACC2.CP$", Content::kOldMarker}},
     true,
     {},
     {},
     true},
    {"UnreadableOldCopyMarkerPartWay",
     Table::kPartWay,
     {{"HOMEACC2.BAK", Content::kKeptTable}, {"HOMEACC2.CP$", Content::kJunk}},
     true,
     {},
     {},
     true},
    {"UnreadableOldCopyMarkerBeforeTheRefill",
     Table::kAsBefore,
     {{"HOMEACC2.BAK", Content::kKeptTable}, {"HOMEACC2.CP$", Content::kJunk}},
     false,
     {"HOMEACC2.BAK"},
     {},
     true},
    {"OldCopyMarkerOfAChangedTable",
     Table::kChanged,
     {{"HOMEACC2.BAK", Content::kKeptTable}, {"HOMEACC2.CP$", Content::kOldMarker}},
     false,
     {"HOMEACC2.BAK"},
     {},
     true},
    // The journal.
    {"JournalDraftAlone",
     Table::kAsBefore,
     {{"HOMEACC2.BAK", Content::kKeptTable}, {"HOMEACC2.RW_", Content::kJournalKeptBackup}},
     false,
     {"HOMEACC2.BAK"},
     {},
     true},
    {"JournalRefilledOnlyClearsUp",
     Table::kKept,
     {{"HOMEACC2.PK_", Content::kKeptTable}, {"HOMEACC2.RW$", Content::kJournalRefilled}},
     true,
     {},
     {},
     true},
    {"JournalWithoutItsSideFileTellsTheTableIsShort",
     Table::kPartWay,
     {{"HOMEACC2.RW$", Content::kJournalKeptScratch}},
     false,
     {},
     {tables::kErrorOpeningFile},
     true},
    // A .BAK put in place of the one the journal counted is not the rewrite's to refill from.
    {"JournalWithABackupOfOtherRecordsLeavesBoth",
     Table::kAsBefore,
     {{"HOMEACC2.BAK", Content::kPartialTable}, {"HOMEACC2.RW$", Content::kJournalKeptBackup}},
     false,
     {"HOMEACC2.BAK"},
     {},
     true},
    // The copy's backup while it was written: a copy stopped before its .BAK was whole.
    {"BackupDraftAlone",
     Table::kAsBefore,
     {{"HOMEACC2.BK_", Content::kPartialTable}},
     false,
     {},
     {},
     true},
    {"CompleteBackupDraftIsNoBackup",
     Table::kAsBefore,
     {{"HOMEACC2.BK_", Content::kKeptTable}},
     false,
     {},
     {},
     true},
    // A .BAK the user kept from before stays; the draft beside it goes.
    {"BackupDraftBesideAnOldBackup",
     Table::kAsBefore,
     {{"HOMEACC2.BAK", Content::kKeptTable}, {"HOMEACC2.BK_", Content::kPartialTable}},
     false,
     {"HOMEACC2.BAK"},
     {},
     true},
    // A copy stopped after its commit and before its draft took the .BAK's name: the table was
    // not touched, so the journal goes without a word.
    {"JournalWhoseBackupNeverCameGoesQuietly",
     Table::kAsBefore,
     {{"HOMEACC2.BK_", Content::kKeptTable}, {"HOMEACC2.RW$", Content::kJournalKeptBackup}},
     false,
     {},
     {},
     true},
    {"JournalNamingTheBackupDraftKeepsTheTableShut",
     Table::kAsBefore,
     {{"HOMEACC2.BK_", Content::kKeptTable}, {"HOMEACC2.RW$", Content::kJournalOfTheDraft}},
     false,
     {"HOMEACC2.BK_", "HOMEACC2.RW$"},
     {tables::kErrorReadingFile},
     false},
    {"JournalNamingAnotherFileKeepsTheTableShut",
     Table::kAsBefore,
     {{"HOME33.BAK", Content::kKeptTable}, {"HOMEACC2.RW$", Content::kJournalOfAnotherFile}},
     false,
     {"HOME33.BAK", "HOMEACC2.RW$"},
     {tables::kErrorReadingFile},
     false},
};

void PrintTo(const Leftover& c, std::ostream* os) {
    *os << c.name;
}

// FNV-1a over every byte of the records, as the markers and the journal record it.
uint64_t digest_of(const std::vector<std::string>& records) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const std::string& record : records) {
        for (char c : record) {
            h ^= uint8_t(c);
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

std::vector<uint8_t> bytes_of(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

class RewriteLeftoverTest : public RewriteStopTest, public ::testing::WithParamInterface<Leftover> {
  protected:
    RewriteLeftoverTest() : RewriteStopTest({}, "") {}

    // A table file of the entries' structure holding these records.
    std::vector<uint8_t> table_of(const std::vector<std::string>& records) const {
        const std::vector<uint8_t>& model = files[0];
        const size_t header_length = size_t(model[8] | model[9] << 8);
        std::vector<uint8_t> bytes(model.begin(), model.begin() + long(header_length));
        const uint32_t count = uint32_t(records.size());
        for (int i = 0; i < 4; ++i) bytes[size_t(4 + i)] = uint8_t(count >> (8 * i));
        for (const std::string& record : records)
            bytes.insert(bytes.end(), record.begin(), record.end());
        bytes.push_back(0x1A);
        return bytes;
    }

    std::vector<std::string> records_as(Table table) const {
        switch (table) {
            case Table::kAsBefore:
                return original;
            case Table::kPartWay:
                return first_kept();
            case Table::kKept:
                return kept;
            case Table::kChanged: {
                std::vector<std::string> changed = original;
                std::string extra = kept.front();
                extra[1] = 'Z';
                changed.push_back(extra);
                return changed;
            }
        }
        return {};
    }

    std::vector<std::string> first_kept() const {
        return std::vector<std::string>(kept.begin(), kept.begin() + long(kPartWayRecords));
    }

    std::string journal(const char* side, const char* kind, const char* stage) const {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%zu\n%zu\n%016" PRIx64 "\n", kept.size(),
                      original.size(), digest_of(original));
        return std::string("HOMEBOOKS REWRITE 1\nHOMEACC2.DBF\n") + side + "\n" + kind + "\n" +
               numbers + stage + "\n";
    }

    std::vector<uint8_t> content(Content c) const {
        char marker[80];
        switch (c) {
            case Content::kKeptTable:
                return table_of(kept);
            case Content::kPartialTable:
                return table_of(first_kept());
            case Content::kOldMarker:
                std::snprintf(marker, sizeof marker, "%zu %016" PRIx64 " %zu\n", original.size(),
                              digest_of(original), kept.size());
                return bytes_of(marker);
            case Content::kOldShortMarker:
                std::snprintf(marker, sizeof marker, "%zu %016" PRIx64 "\n", original.size(),
                              digest_of(original));
                return bytes_of(marker);
            case Content::kJunk:
                return bytes_of("not a marker\n");
            case Content::kJournalKeptBackup:
                return bytes_of(journal("HOMEACC2.BAK", "backup", "kept"));
            case Content::kJournalKeptScratch:
                return bytes_of(journal("HOMEACC2.PK_", "scratch", "kept"));
            case Content::kJournalRefilled:
                return bytes_of(journal("HOMEACC2.PK_", "scratch", "refilled"));
            case Content::kJournalOfAnotherFile:
                return bytes_of(journal("HOME33.BAK", "backup", "kept"));
            case Content::kJournalOfTheDraft:
                return bytes_of(journal("HOMEACC2.BK_", "backup", "kept"));
        }
        return {};
    }
};

TEST_P(RewriteLeftoverTest, TheNextUseFinishesOrDiscardsIt) {
    const Leftover& c = GetParam();
    put_entries_on_disk(12, {"L%03d", 5, 60, 1.5, 3, 1});
    save_files();
    tables_reset_for_tests();
    ASSERT_GT(kept.size(), kPartWayRecords);
    const std::vector<std::string> found = records_as(c.table);
    write_file("HOMEACC2.DBF", table_of(found));
    std::vector<std::pair<std::string, std::vector<uint8_t>>> written;
    for (const auto& [name, what] : c.files) {
        written.emplace_back(name, content(what));
        write_file(name, written.back().second);
    }
    clear_errors();
    int opened = table_use("HOMEACC2");
    EXPECT_EQ(opened >= 0, c.opens);
    EXPECT_EQ(error_numbers(), c.errors);
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), c.refilled ? kept : found);
    if (c.refilled && found != kept) {
        // The index files know the table as found: each is rebuilt as it opens.
        for (const char* index : {"HACC2", "HACC3", "HACC4"}) {
            int ix = index_use(index);
            ASSERT_GE(ix, 0) << index;
            EXPECT_EQ(index_disagreement(ix), "") << index;
        }
    }
    std::vector<std::string> names(std::begin(kEveryLeftoverName), std::end(kEveryLeftoverName));
    names.push_back("HOME33.BAK");
    for (const std::string& name : names) {
        bool stays = false;
        for (const char* r : c.remaining) stays = stays || name == r;
        EXPECT_EQ(exists(name), stays) << name;
    }
    // What stays is as it was.
    for (const auto& [name, bytes] : written) {
        if (exists(name)) {
            EXPECT_EQ(file_bytes(name), bytes) << name;
        }
    }
    EXPECT_EQ(tables::rewrite_pending("HOMEACC2.DBF"), !c.opens);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RewriteLeftoverTest, ::testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
