// The time scales of a time of minimum, the reading of a Julian Date, and
// the conversion of a date from one scale to another.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sky/calendar.hpp"
#include "sky/sky_dates.hpp"

namespace lumdat {

// The scale a time of minimum is on.
enum class time_scale : std::uint8_t {
    jd_utc,   // the Julian Date (UTC) at the Earth
    hjd_utc,  // the heliocentric Julian Date, on the UTC scale
    bjd_tdb,  // the barycentric Julian Date, on the TDB scale
};

// Returns the name lines of minima give `scale`: "JD_UTC", "HJD" or
// "BJD_TDB".
std::string_view time_scale_name(time_scale scale);

// Returns the scale that `name` names as time_scale_name writes it (in any
// case), or none.
std::optional<time_scale> time_scale_find(std::string_view name);

// Returns the Julian Date that `text` spells: digits, a point and decimals,
// blanks at either end aside ("2459960.086888"), in two parts as read (the
// whole days and the decimals), so that no digit is lost; none for any
// other text.
std::optional<two_part_date> julian_date_read(std::string_view text);

// Returns `date` in units of 10^-`decimals` day (0 to 11), rounded to the
// nearest, halves away from zero, for writing with units_write.
std::int64_t julian_date_units(two_part_date date, int decimals);

// Returns the date on scale `to` of the instant that is `date` on scale
// `from`, for the star at `star` seen from the Earth's centre: through the
// instant in UTC, which is found from a heliocentric or barycentric date by
// iteration to within 1e-13 day. Throws conversion_error as sky_dates_make
// does.
two_part_date date_convert(two_part_date date, time_scale from, time_scale to,
                           const sky_position& star);

}  // namespace lumdat
