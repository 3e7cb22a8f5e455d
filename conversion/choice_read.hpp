// A value typed as one of two words: the words of each, and their reader.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "conversion/failure.hpp"

namespace lumdat {

// Returns the two words `value` is typed as: "check" and "na" for the
// AAVSO report's MERR, "jd" and "hjd" for its date, "en" and "ja" for the
// language; two empty words for a value typed otherwise.
std::array<std::string_view, 2> choice_words(run_value value);

// Returns which of the words of `value` `text` is: 0 for the first, 1 for
// the second. Otherwise adds why to `refusals` (choice_bad) and returns
// none.
std::optional<std::size_t> choice_read(std::string_view text, run_value value,
                                       std::vector<failure>& refusals);

}  // namespace lumdat
