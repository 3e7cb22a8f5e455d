// The page's own words for a refused value: its boxes by their labels.
#pragma once

#include <string>

#include "conversion/failure.hpp"
#include "conversion/words_language.hpp"

namespace lumdat {

// Returns the refusal `why` in `language`, in the page's words: its boxes
// by their labels, and a value needed by the box that needs it.
std::string box_refusal_words(const failure& why, words_language language);

}  // namespace lumdat
