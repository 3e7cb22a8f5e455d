// Heliocentric and barycentric Julian Dates of an instant, and the reading
// of the star's position they need.
#pragma once

#include <string_view>

namespace lumdat {

// A Julian Date in two parts whose sum is the date, as ERFA takes it: one
// double near 2.46 million days keeps only about 40 microseconds.
struct two_part_date {
    double whole = 0;  // such as 2460000.5
    double part = 0;   // such as 0.3125

    // Returns the date in one double.
    double days() const { return whole + part; }
};

// A star's position, ICRS (J2000), in radians.
struct sky_position {
    double right_ascension = 0;  // 0 to below 2 pi
    double declination = 0;      // -pi/2 to pi/2
};

// One instant as seen from the Sun and from the solar system's barycentre.
struct sky_dates {
    two_part_date heliocentric_utc;  // HJD on the UTC scale
    two_part_date barycentric_tdb;   // BJD_TDB
};

// Returns the heliocentric Julian Date (UTC) and the barycentric Julian Date
// (TDB) of the instant `utc` (a Julian Date on the UTC scale) for the star at
// `star`, observed from the Earth's centre. Throws conversion_error (no
// path, no line) for a date before 1960, which UTC does not reach.
sky_dates sky_dates_make(two_part_date utc, const sky_position& star);

// Returns the right ascension that `text` gives, in radians: hours, minutes
// and seconds apart by colons or blanks ("00:44:18.3", "0 44 18.3"; hours
// and minutes, "00:44.3", also do), or one decimal number, which is degrees
// ("11.07625"). Throws conversion_error (no path, no line) for a malformed
// text or one out of range.
double right_ascension_read(std::string_view text);

// Returns the declination that `text` gives, in radians: an optional sign,
// then degrees, minutes and seconds apart by colons or blanks ("+69:38:07",
// "-5 12 30.5"; degrees and minutes also do), or one decimal number of
// degrees ("-5.2085"). Throws conversion_error (no path, no line) for a
// malformed text or one out of range.
double declination_read(std::string_view text);

}  // namespace lumdat
