// The observer's site: its reading, and the airmass of a star's altitude
// there.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "conversion/failure.hpp"

namespace lumdat {

// A place on the Earth, WGS84.
struct observer_site {
    double latitude = 0;   // radians, north positive
    double longitude = 0;  // radians, east positive
    double height = 0;     // metres above the ellipsoid
};

// Returns the site that `text` gives: "LAT,LON" or "LAT,LON,HEIGHT", the
// latitude and longitude in decimal degrees (north and east positive, -90
// to +90 and -180 to +180), the height in metres (-500 to +9000; 0 when not
// given); blanks about a field are passed over. Otherwise adds why to
// `refusals` and returns none.
std::optional<observer_site> observer_site_read(std::string_view text,
                                                std::vector<failure>& refusals);

// Returns the airmass at the true (unrefracted) altitude `altitude`
// (radians) by Young's formula (1994, Applied Optics 33, 1108), which is
// within 0.0037 of his model atmosphere's down to the horizon; none for a
// star below the horizon.
std::optional<double> airmass_from_altitude(double altitude);

}  // namespace lumdat
