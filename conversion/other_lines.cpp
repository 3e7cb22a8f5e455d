// What a run tells of its lines that are not exposures.
#include "other_lines.hpp"

namespace lumdat {

std::string other_lines_words(const run_result& result) {
    if (result.other_lines == 0) return {};
    if (result.other_lines == result.lines)
        return "no line is an exposure (" + std::to_string(result.lines) +
               (result.lines == 1 ? " line)" : " lines)");
    std::string words = std::to_string(result.other_lines) +
                        (result.other_lines == 1 ? " line is not an exposure: line "
                                                 : " lines are not exposures: lines ");
    const std::vector<std::uint64_t>& first = result.first_other_lines;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i > 0)
            words += i + 1 == first.size() && result.other_lines == first.size() ? " and " : ", ";
        words += std::to_string(first[i]);
    }
    if (result.other_lines > first.size()) words += ", ...";
    return words;
}

}  // namespace lumdat
