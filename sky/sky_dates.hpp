// Heliocentric and barycentric Julian Dates of an instant, and the reading
// of the star's position they need.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "conversion/failure.hpp"
#include "sky/calendar.hpp"

namespace lumdat {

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

// Returns the failure of a time before 1960, which UTC does not reach
// (date_before_utc): `date`, written with six decimals, on the scale named
// `scale_name` ("HJD").
failure date_before_utc_failure(two_part_date date, std::string_view scale_name);

// Returns the heliocentric Julian Date (UTC) and the barycentric Julian Date
// (TDB) of the instant `utc` (a Julian Date on the UTC scale) for the star at
// `star`, observed from the Earth's centre. Throws conversion_error (no
// path, no line; date_before_utc_failure of `utc`) for a date before 1960,
// which UTC does not reach.
sky_dates sky_dates_make(two_part_date utc, const sky_position& star);

// Returns sky_dates_make's dates for an observer at `observer`, in au from
// the Earth's centre along the GCRS axes at that instant: the light time
// from the observer rather than from the Earth's centre (up to 21 ms apart).
sky_dates sky_dates_make(two_part_date utc, const sky_position& star,
                         const double (&observer)[3]);

// Returns the right ascension that `text` gives, in radians: hours, minutes
// and seconds apart by colons or blanks ("00:44:18.3", "0 44 18.3"; hours
// and minutes, "00:44.3", also do), or one decimal number, which is degrees
// ("11.07625"). For a malformed text or one out of range, adds why to
// `refusals` and returns none.
std::optional<double> right_ascension_read(std::string_view text,
                                           std::vector<failure>& refusals);

// Returns the declination that `text` gives, in radians: an optional sign,
// then degrees, minutes and seconds apart by colons or blanks ("+69:38:07",
// "-5 12 30.5"; degrees and minutes also do), or one decimal number of
// degrees ("-5.2085"). For a malformed text or one out of range, adds why to
// `refusals` and returns none.
std::optional<double> declination_read(std::string_view text,
                                       std::vector<failure>& refusals);

// Returns the star's position from the texts of its right ascension and
// declination, as the two readers above take them, or none after adding
// every refusal of either to `refusals`.
std::optional<sky_position> sky_position_read(std::string_view right_ascension,
                                              std::string_view declination,
                                              std::vector<failure>& refusals);

}  // namespace lumdat
