// Reduction of one input line to an observation.
#pragma once

#include <string_view>

#include "conversion/obs_record.hpp"

namespace lumdat {

// Returns the observation that `line` describes: night date, mid-exposure
// time, UT day value and the variable's magnitude calibrated against the
// comparison star (`reference_is_comparison`) or the check star, whose
// magnitude is `reference_magnitude`; local time is `utc_offset_hours`
// ahead of UT. Every line yields a record, but for one whose night date
// falls back from a month that is none (day 01 of month 14, say): that
// throws conversion_error without path or line.
obs_record record_reduce(std::string_view line, bool reference_is_comparison,
                         double reference_magnitude, double utc_offset_hours = 9);

// The same, with the reference magnitude given as typed (read by field_read).
obs_record record_reduce(std::string_view line, bool reference_is_comparison,
                         std::string_view reference_magnitude_text);

}  // namespace lumdat
