// The libFuzzer entry point of one target, chosen when compiling (HOMEBOOKS_FUZZ_TARGET is
// fuzz_dbf or fuzz_ndx).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return HOMEBOOKS_FUZZ_TARGET(data, size);
}
