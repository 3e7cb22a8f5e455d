// The report numbers of an ordinary line, worked out in whole numbers.
#pragma once

#include <cstdint>

#include "conversion/line_fields.hpp"
#include "conversion/report_lines.hpp"

namespace lumdat {

// Sets `numbers` to report_numbers_make(record_reduce(line, ...)) and
// returns true, for a line whose fields `fields` are plain
// (line_fields::is_plain) and whose magnitude is not a tie of the
// two-decimal rounding nor exactly 10. Returns false for any other line,
// which then takes the general way. `reference_thousandths` is the
// reference magnitude in thousandths; `utc_offset_minutes` local time less
// UT.
bool report_numbers_fast(const line_fields& fields, bool reference_is_comparison,
                         std::int64_t reference_thousandths, int utc_offset_minutes,
                         report_numbers& numbers);

}  // namespace lumdat
