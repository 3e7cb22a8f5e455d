// The report numbers of an ordinary line, worked out in whole numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "report_lines.hpp"

namespace lumdat {

// The reference magnitude as a count of thousandths, when the double it is
// read as stands for one: |magnitude| at most a million with at most three
// decimals.
std::optional<std::int64_t> reference_thousandths_get(double magnitude);

// Sets `numbers` to report_numbers_make(record_reduce(line, ...)) and
// returns true, for a line whose fields are plain and in their ranges: date
// and time two digits each (day 1 to 31, month 1 to 12, hour 0 to 23,
// minute and second 0 to 59), exposure three digits, magnitudes with the
// layout's decimals and nothing but blanks around them, and a magnitude that is not a tie of the
// two-decimal rounding nor exactly 10. Returns false for any other line, which then
// takes the general way. `reference_thousandths` comes from
// reference_thousandths_get.
bool report_numbers_fast(std::string_view line, bool reference_is_comparison,
                         std::int64_t reference_thousandths,
                         report_numbers& numbers);

}  // namespace lumdat
