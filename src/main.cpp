/*
 * Hands the arguments to the command-line layer and returns its status.
 */
#include "cli/run.h"

int main(int argc, char** argv) {
  return hushtally::cli::main_entry(argc, argv);
}
