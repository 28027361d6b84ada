#pragma once
// The check that an imported chart gives every statement a box of its own.

#include <string>
#include <vector>

#include "LCChart.h"

// Counts the boxes under ARoot (ARoot too) and checks that no box holds a
// block: a box without children holds, besides its comment and blank lines,
// at most one line, which opens no block (no "{", no Python head's ":").
// AStatements, when given, gains that line of each such box, its trailing
// comment cut off.
int ExpectABoxPerStatement(const TLCBox& ARoot, std::vector<std::string>* AStatements = nullptr);
