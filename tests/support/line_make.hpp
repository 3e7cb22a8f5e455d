// Builds input lines with their fields in the right columns, for tests.
#pragma once

#include <string>

namespace lumdat::test {

// Returns an input line: `start` holds date, time and exposure as
// "dd/mm/yy hh:mm:ss eee" (columns 1 to 21); the magnitudes are put
// right-aligned into the columns of the two-decimal layout, or of the
// three-decimal layout when `three_decimals` is set.
inline std::string line_make(const std::string& start, const std::string& check,
                             const std::string& comparison,
                             const std::string& variable,
                             bool three_decimals = false) {
    std::string line = start;
    auto place = [&line](const std::string& text, std::size_t last_column) {
        const std::size_t first = last_column - text.size();  // 0-based
        if (line.size() < first) line.resize(first, ' ');
        line += text;
    };
    if (three_decimals) {
        place(check, 35);
        place(comparison, 48);
        place(variable, 60);
    } else {
        place(check, 34);
        line += ' ';
        place(comparison, 46);
        place(variable, 57);
    }
    return line;
}

// A two-decimal line with the README's magnitudes and the given start.
inline std::string line_at(const std::string& start) {
    return line_make(start, "-8.12", "-9.10", "-10.23");
}

}  // namespace lumdat::test
