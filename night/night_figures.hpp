// The figures of a night that the command line's --summary prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exposure_read.hpp"
#include "report_lines.hpp"

namespace lumdat {

// Gathers a night's figures from its exposures, in input order: the night
// date, the first and last mid-exposure times, the magnitude range, the
// check star minus the comparison star, and the largest jump between
// consecutive magnitudes.
class night_figures {
public:
    // Adds exposure `e` of line `number`, with the line's fields and the
    // numbers its reports were written with.
    void add(std::uint64_t number, const exposure& e, const line_fields& fields,
             const report_numbers& numbers);

    // Returns the figures as lines of text, each indented by two blanks and
    // ended by "\n", with `other_lines` lines that are not exposures and
    // the colour code `colour_code`; see doc/formats.md for the layout.
    std::string text(std::uint64_t other_lines, std::string_view colour_code) const;

private:
    // A magnitude as the reports write it, with its line's decimals.
    struct magnitude {
        std::int64_t units = 0;
        int decimals = 2;
        std::int64_t thousandths() const { return decimals == 2 ? units * 10 : units; }
    };

    std::uint64_t count_ = 0;
    exposure first_, last_;
    magnitude brightest_, faintest_, previous_;
    std::uint64_t previous_line_ = 0;
    // The largest jump in thousandths, between lines jump_from_ and jump_to_.
    std::int64_t jump_ = -1;
    int jump_decimals_ = 2;
    std::uint64_t jump_from_ = 0, jump_to_ = 0;
    // Check minus comparison, summed less the first one: sums of values
    // close to zero keep the spread exact enough over millions of lines.
    double difference_shift_ = 0;
    double difference_sum_ = 0;
    double difference_squares_ = 0;
};

}  // namespace lumdat
