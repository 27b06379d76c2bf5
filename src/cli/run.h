// The process entry point and the run driver: parse the command line, decide
// color once, then take one run from paths to report and exit status.
#pragma once

namespace hushtally::cli {

// Everything main() does; returns the exit status.
int main_entry(int argc, char** argv);

}  // namespace hushtally::cli
