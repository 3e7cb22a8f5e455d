// What a run tells of its lines that are not exposures.
#pragma once

#include <string>

#include "conversion_run.hpp"

namespace lumdat {

// Returns the lines of `result` that are not exposures in English, for a
// front end to tell: "2 lines are not exposures: lines 1 and 3" (the first
// few named, "..." for more), "no line is an exposure (12 lines)", or
// nothing when every line is one.
std::string other_lines_words(const run_result& result);

}  // namespace lumdat
