#pragma once
// With BIPIT_START_TIMES=FILE, the moments of the start-up, from entering
// main to the first read of input and the work left for the pauses after
// it, written to FILE when the program ends: one "NAME MS" a line, MS on
// the system's monotonic clock (CLOCK_MONOTONIC), so that whoever launched
// the program can lay them beside the moment it did. What tools/measure
// reports as the start-up's timeline; nothing is kept without the variable.

namespace app::startTimes {

// `name` must live as long as the program (a literal).
void mark(const char* name);
void write();

}  // namespace app::startTimes
