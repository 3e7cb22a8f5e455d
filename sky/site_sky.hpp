// A star seen from the observer's site over a night: its altitude and
// airmass, and its heliocentric and barycentric dates with the light time
// from the site.
#pragma once

#include <memory>
#include <optional>

#include "sky/calendar.hpp"
#include "sky/observer_site.hpp"
#include "sky/sky_dates.hpp"

namespace lumdat {

// Gives, for one star and one site, the star's place in the sky and its
// dates at any instant. The place is prepared once for a night with ERFA's
// eraApco13 (without refraction, pressure 0; UT1 taken as UTC, up to 0.9 s
// apart, which moves the star by up to 14 arcseconds) and followed through
// the night by the Earth's rotation alone, so that an instant costs little;
// it is prepared again for an instant more than half a day away.
class site_sky {
public:
    site_sky(const sky_position& star, const observer_site& site);
    ~site_sky();
    site_sky(site_sky&&) noexcept;
    site_sky& operator=(site_sky&&) noexcept;

    // Returns the star's true altitude (radians, no refraction) at the
    // instant `utc` (a Julian Date on the UTC scale). Throws conversion_error
    // as sky_dates_make does.
    double altitude(two_part_date utc);

    // Returns the airmass at `utc` (airmass_from_altitude); none with the
    // star below the horizon.
    std::optional<double> airmass(two_part_date utc) {
        return airmass_from_altitude(altitude(utc));
    }

    // Returns the heliocentric (UTC) and barycentric (TDB) dates of `utc`
    // with the light time from the site, worked out exactly for the
    // instant (TDB - TT at the Earth's centre, as sky_dates_make takes it).
    sky_dates dates(two_part_date utc);

    // Returns what the site adds to both of the Earth's centre's dates at
    // `utc` (sky_dates_make's), in days: the light time from the Earth's
    // centre to the site along the line to the star, which dates() adds.
    double site_offset(two_part_date utc);

private:
    struct night;  // ERFA's prepared place of the star for the night
    void night_prepare(two_part_date utc);
    // The site at `utc` in au from the Earth's centre, along the GCRS axes.
    void site_place(two_part_date utc, double (&place)[3]);

    sky_position star_;
    observer_site site_;
    std::unique_ptr<night> night_;
};

}  // namespace lumdat
