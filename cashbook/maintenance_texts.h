// What the cashbook's reindex and pack write, as data for the shared maintenance: for each table
// in turn, the progress line written into the menu's background window before the table is
// worked on (none for the options table, which comes first), and how the pack treats it.
#pragma once

namespace cashbook {

// How the pack removes the marked records of a table.
enum class PackWay {
    kInPlace,                // table_pack on the table selected with its lock (table_use)
    kThroughBackup,          // table_copy_via_backup through HOMECB.BAK, filtered by record_deleted
    kInPlaceWithoutLocking,  // table_pack on the table selected with table_use_other
};

// A progress line: row and column 1 of the background window; text null for none.
struct ProgressLine {
    int row;
    const char* text;
};

struct MaintenanceStep {
    const char* table;  // the file name without ".DBF"
    ProgressLine reindex_line;
    ProgressLine pack_line;
    PackWay pack_way;
};

// HOME1, HOMECB, HOME3 in the order both actions work on them. The reindex clears the whole
// screen first and awaits no key; the pack ends with the box kPackDoneTitle.
inline constexpr MaintenanceStep kMaintenanceSteps[] = {
    {"HOME1", {0, nullptr}, {0, nullptr}, PackWay::kInPlace},
    {"HOMECB",
     {1, "Reindexing Cashbook please wait"},
     {3, "Packing cashbook"},
     PackWay::kThroughBackup},
    {"HOME3",
     {2, "Reindexing Names please wait"},
     {5, "Packing names"},
     PackWay::kInPlaceWithoutLocking},
};

// The title of the box that ends the pack (two blanks before "!"); it has no further lines.
inline constexpr char kPackDoneTitle[] = "Press a key to continue  !";

}  // namespace cashbook
