#include "tools/homebooks/cli.h"

namespace homebooks {

int run_cli(int, char**) { return 0; }

}  // namespace homebooks
