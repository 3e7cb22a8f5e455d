// What a run tells of its lines that are not exposures.
#include "conversion/other_lines.hpp"

namespace lumdat {

std::string other_lines_words(const run_result& result, words_language language) {
    // When every line is an exposure, nothing is said.
    if (result.other_lines == 0) return {};
    const std::string lines = std::to_string(result.lines);
    // When no line is an exposure, only the total is given, not a list.
    if (result.other_lines == result.lines)
        return both_words<std::string>{"no line is an exposure (" + lines +
                                           (result.lines == 1 ? " line)" : " lines)"),
                                       "露出の行がありません (" + lines + " 行)"}
            .in(language);
    const std::string others = std::to_string(result.other_lines);
    std::string words =
        both_words<std::string>{others + (result.other_lines == 1
                                              ? " line is not an exposure: line "
                                              : " lines are not exposures: lines "),
                                "露出でない行が " + others + " 行あります: "}
            .in(language);
    // first_other_lines holds only the first other_lines_kept numbers, so it can be shorter than
    // other_lines.
    const std::vector<std::uint64_t>& first = result.first_other_lines;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i > 0)
            words += i + 1 == first.size() && result.other_lines == first.size()
                         ? both_words<std::string>{" and ", "、"}.in(language)
                         : both_words<std::string>{", ", "、"}.in(language);
        words += std::to_string(first[i]);
    }
    if (result.other_lines > first.size())
        words += both_words<std::string>{", ...", "、..."}.in(language);
    // Only the Japanese text gets a closing suffix after the numbers.
    words += both_words<std::string>{"", " 行目"}.in(language);
    return words;
}

}  // namespace lumdat
