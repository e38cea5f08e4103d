// The two fuzz targets: each takes the bytes of one damaged or hostile file. Both return 0 (the
// value libFuzzer expects); a fault shows as a crash, a sanitizer report or an abort.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as a table file (.DBF): read directly, checked, exported, and worked on by the table
// layer.
int fuzz_dbf(const uint8_t* data, size_t size);
// The bytes as an index file (.NDX): walked and searched directly, checked, and used by the
// table layer as one of its table's indexes.
int fuzz_ndx(const uint8_t* data, size_t size);
