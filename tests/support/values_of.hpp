// The values a test types, read as a run takes them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/failure.hpp"
#include "conversion/reference_magnitude.hpp"

namespace lumdat::test {

// Returns what `read` makes of `text`; throws std::invalid_argument, with
// the first refusal's words, where it refuses the text.
template <typename reader>
auto value_of(reader read, std::string_view text) {
    std::vector<failure> refusals;
    if (auto value = read(text, refusals)) return *value;
    throw std::invalid_argument(failure_words(refusals.at(0)));
}

// Returns the reference magnitude `text` spells.
inline reference_magnitude reference_of(std::string_view text) {
    return value_of(reference_magnitude_read, text);
}

}  // namespace lumdat::test
