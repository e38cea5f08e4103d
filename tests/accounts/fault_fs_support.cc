// The fault file system of the table tests (tests/tables/fault_fs_support.h), built into this
// test binary as well, for the tests that stop a posting dead.
#include "tables/fault_fs_support.cc"
