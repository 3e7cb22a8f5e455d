// Heliocentric and barycentric dates of a night's many instants, from a
// few exact ones.
#pragma once

#include <cstdint>

#include "sky_dates.hpp"

namespace lumdat {

// Gives sky_dates_make's dates for one star at many instants: the light
// time and the TDB - UTC offset change slowly, so they are taken exactly at
// two instants of each eighth of a UTC day and interpolated between them,
// within 1e-8 day of the exact dates. The two instants lie inside one UTC
// day, so a leap second at the day's end never falls between them.
class sky_dates_grid {
public:
    explicit sky_dates_grid(const sky_position& star) : star_(star) {}

    // Returns the dates of the instant `utc` (a Julian Date on the UTC
    // scale). Throws conversion_error as sky_dates_make does.
    sky_dates dates(two_part_date utc);

private:
    sky_position star_;
    // The cell of the last instant: its UTC day and eighth, and the offsets
    // (dates less the UTC date, in days) at its start and its middle.
    double day_ = 0;  // the Julian Date of the day's 0 h, x.5
    int eighth_ = -1;
    double heliocentric_start_ = 0, heliocentric_slope_ = 0;
    double barycentric_start_ = 0, barycentric_slope_ = 0;
};

// Returns the instant `instant` (units of 1/200 s since 1970-01-01 00:00 UT,
// as calendar.hpp counts) as a Julian Date on the UTC scale: the day's 0 h
// and the fraction of the day.
two_part_date utc_date_make(std::int64_t instant);

}  // namespace lumdat
