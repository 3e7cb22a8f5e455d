// What a run tells of its lines that are not exposures.
#pragma once

#include <string>

#include "conversion/conversion_run.hpp"
#include "conversion/words_language.hpp"

namespace lumdat {

// Returns the lines of `result` that are not exposures in `language`, for a
// front end to tell: "2 lines are not exposures: lines 1 and 3" (the first
// few named, "..." for more), "no line is an exposure (12 lines)", or
// nothing when every line is one.
std::string other_lines_words(const run_result& result,
                              words_language language = words_language::english);

}  // namespace lumdat
