#pragma once
// Random but terminating programs for the round-trip property test: one
// abstract program from a seed, written out in each of the five languages.
// Every variable is an int kept in [0, 1000) (sums and products reduced
// modulo 1000, no subtraction or division), so all five languages compute
// alike; loops count to a small bound and the counter steps first, so a
// continue never skips it; functions call only those written before them,
// and never inside a loop, so every run is short. Some functions have a
// helper, nested in Python and JavaScript.

#include <string>
#include <vector>

#include "LCLanguage.h"

struct TGeneratedProgram {
  std::string Source;
  // Each simple statement's line as written, without its trailing comment:
  // each must stand in a box of its own after the import.
  std::vector<std::string> Statements;
};

// The program of the functions of every seed in ASeeds (one group of
// functions per seed), and a main that calls them, prints and exits with a
// status computed from what they answered. AJavaClass names Java's class.
TGeneratedProgram GenerateProgram(const std::vector<unsigned>& ASeeds, TLCLanguage ALanguage,
                                  const std::string& AJavaClass);
