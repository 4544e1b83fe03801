#pragma once
// `vexo ghost-info FILE`: what a ghost file holds — its track, car, finish
// time, length (poses and seconds) and split times — or the one line saying
// why it is refused.

#include <string>

/// Prints the ghost's facts to standard output; 0 for a readable ghost, 1 (with one line on
/// standard error) otherwise.
int run_ghost_info(const std::string& file);
