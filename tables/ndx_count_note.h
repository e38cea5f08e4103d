// The key count of an index file (.NDX) kept beside its bytes, so that a program opening the file
// can compare it with its table's record count without walking every leaf. The file's bytes stay
// as dBASE lays them out (ndx_blocks.cc); the count is a note outside them, an extended attribute
// written when this layer leaves the file clean (every change written, no mark, the count known):
//
//   name    user.homebooks.keys
//   value   "<keys> <time>"   ASCII decimal, one blank between: the number of keys in the tree,
//                             and the file's modification time in nanoseconds since the epoch
//                             that the writer set right after writing the note
//
// The note is believed only while the file's modification time is still the one it names. Every
// write or truncation of the file, by this layer or any other program, moves that time to the
// moment of the change; the note's time is a second before the note was written, with odd
// nanoseconds, so no later change can leave it in place (a file system that keeps coarser times
// cannot even hold it, and its notes are never believed). A copy that keeps the time and the note
// (cp -a) keeps the bytes the keys were counted in. A file without the note, or whose note is not
// believed, has its keys counted by a walk as before.
#pragma once

#include <cstdint>

#include "tables/file.h"

namespace tables::ndx_internal {

// The key count the file's note vouches for, or -1 when there is none to believe.
int64_t noted_key_count(File& file);
// Writes the note for keys and sets the file's modification time to the one it names. 0, or < 0
// when either could not be done (the note is then not believed).
int note_key_count(File& file, int64_t keys);

}  // namespace tables::ndx_internal
