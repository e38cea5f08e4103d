/*
 * Passes the command line to run_cli, whose result becomes the exit status.
 */
#include "tools/homebooks/cli.h"

int main(int argc, char** argv) {
    return homebooks::run_cli(argc, argv);
}
