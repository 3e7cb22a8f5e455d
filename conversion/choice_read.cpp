// A value typed as one of two words: the words of each, and their reader.
#include "conversion/choice_read.hpp"

namespace lumdat {

std::array<std::string_view, 2> choice_words(run_value value) {
    switch (value) {
    case run_value::aavso_error: return {"check", "na"};
    case run_value::aavso_date: return {"jd", "hjd"};
    case run_value::language: return {"en", "ja"};
    default: return {};
    }
}

std::optional<std::size_t> choice_read(std::string_view text, run_value value,
                                       std::vector<failure>& refusals) {
    const std::array<std::string_view, 2> words = choice_words(value);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!words[i].empty() && text == words[i]) return i;
    failure why = failure_make(failure_kind::choice_bad, std::string(text));
    why.value = value;
    refusals.push_back(std::move(why));
    return std::nullopt;
}

}  // namespace lumdat
