// Random valid input lines, for tests that want many kinds of exposure.
#pragma once

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/line_make.hpp"

namespace lumdat::test {

// Random valid lines of either layout: any real date of 2000 to 2099, any
// time, exposures whole or with a fraction, magnitudes of any sign. The
// same `sequence` number always gives the same lines.
inline std::vector<std::string> random_lines(std::size_t count, unsigned sequence) {
    std::mt19937 random(sequence);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto magnitude = [&](int decimals, int width) {
        // A value that fits the field: -9.999 to 19.999, say.
        const int units = pick(decimals == 2 ? -999 : -9999,
                               decimals == 2 ? 1999 : 19999);
        char text[16];
        std::snprintf(text, sizeof text, "%.*f", decimals,
                      units / (decimals == 2 ? 100.0 : 1000.0));
        std::string field = text;
        if (field.size() > static_cast<std::size_t>(width)) field = field.substr(0, 1);
        return field;
    };
    const char* const exposures[] = {"030", "029", "001", "999", "000", "2.5",
                                     ".25", "1.1", " 60", "120"};
    std::vector<std::string> lines;
    while (lines.size() < count) {
        const int year = pick(0, 99), month = pick(1, 12), day = pick(1, 31);
        using namespace std::chrono;
        if (!year_month_day{std::chrono::year{2000 + year},
                            std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}}
                 .ok())
            continue;
        char start[32];
        std::snprintf(start, sizeof start, "%02d/%02d/%02d %02d:%02d:%02d %s", day,
                      month, year, pick(0, 23), pick(0, 59), pick(0, 59),
                      exposures[pick(0, 9)]);
        const bool three = pick(0, 1) == 1;
        const int decimals = three ? 3 : 2;
        const int width = three ? 7 : 6;
        lines.push_back(line_make(start, magnitude(decimals, width),
                                  magnitude(decimals, width),
                                  magnitude(decimals, width), three));
    }
    return lines;
}

}  // namespace lumdat::test
