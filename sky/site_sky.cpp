// A star seen from the observer's site over a night: its altitude and
// airmass, and its heliocentric and barycentric dates with the light time
// from the site.
#include "sky/site_sky.hpp"

#include <cmath>

#include <erfa.h>
#include <erfam.h>

#include "conversion/conversion_error.hpp"

namespace lumdat {

struct site_sky::night {
    eraASTROM astrom{};
    double prepared_at = 0;  // the instant it was prepared for, days (UTC)
    double right_ascension = 0, declination = 0;  // CIRS
};

site_sky::site_sky(const sky_position& star, const observer_site& site)
    : star_(star), site_(site) {}
site_sky::~site_sky() = default;
site_sky::site_sky(site_sky&&) noexcept = default;
site_sky& site_sky::operator=(site_sky&&) noexcept = default;

void site_sky::night_prepare(two_part_date utc) {
    auto prepared = std::make_unique<night>();
    double equation_of_origins = 0;
    // No refraction (pressure 0: the altitude is the true one), UT1 = UTC,
    // no polar motion.
    if (!(utc.days() >= 2436934.5) ||
        eraApco13(utc.whole, utc.part, 0, site_.longitude, site_.latitude, site_.height, 0, 0,
                  0, 0, 0, 0.55, &prepared->astrom, &equation_of_origins) < 0)
        throw conversion_error({}, 0, date_before_utc_failure(utc, "JD_UTC"));
    // The star's place in the CIRS changes by aberration and precession by
    // under an arcsecond a day: taken once for the night.
    eraAtciq(star_.right_ascension, star_.declination, 0, 0, 0, 0, &prepared->astrom,
             &prepared->right_ascension, &prepared->declination);
    prepared->prepared_at = utc.days();
    night_ = std::move(prepared);
}

double site_sky::altitude(two_part_date utc) {
    if (!night_ || !(std::abs(utc.days() - night_->prepared_at) <= 0.5)) [[unlikely]]
        night_prepare(utc);
    // The Earth's rotation to the instant, UT1 taken as UTC.
    eraAper13(utc.whole, utc.part, &night_->astrom);
    double azimuth = 0, zenith_distance = 0, hour_angle = 0, declination = 0,
           right_ascension = 0;
    eraAtioq(night_->right_ascension, night_->declination, &night_->astrom, &azimuth,
             &zenith_distance, &hour_angle, &declination, &right_ascension);
    return ERFA_DPI / 2 - zenith_distance;
}

void site_sky::site_place(two_part_date utc, double (&place)[3]) {
    if (!night_ || !(std::abs(utc.days() - night_->prepared_at) <= 0.5)) [[unlikely]]
        night_prepare(utc);
    // The site at the instant: turned by the Earth's rotation angle (UT1
    // taken as UTC: 0.9 s moves the site by 0.4 km, a microsecond of light
    // time), then from the CIRS to the GCRS by the night's precession and
    // nutation (which move it by metres in a day).
    double site[2][3], gcrs[3];
    eraPvtob(site_.longitude, site_.latitude, site_.height, 0, 0, 0,
             eraEra00(utc.whole, utc.part), site);
    eraTrxp(night_->astrom.bpn, site[0], gcrs);
    for (int i = 0; i < 3; ++i) place[i] = gcrs[i] / ERFA_DAU;
}

sky_dates site_sky::dates(two_part_date utc) {
    double observer[3];
    site_place(utc, observer);
    return sky_dates_make(utc, star_, observer);
}

double site_sky::site_offset(two_part_date utc) {
    double place[3], towards[3];
    site_place(utc, place);
    eraS2c(star_.right_ascension, star_.declination, towards);
    // As sky_dates_make adds it: light comes to the Earth's centre earlier
    // than to the site by the site's position along the line to the star.
    return eraPdp(towards, place) * (ERFA_AULT / ERFA_DAYSEC);
}

}  // namespace lumdat
