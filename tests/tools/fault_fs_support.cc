// The fault file system of the table tests (tests/tables/fault_fs_support.h), built into this
// test binary as well, for the tests that stop the tool's and the table layer's writes dead.
#include "tables/fault_fs_support.cc"
