// Heliocentric and barycentric dates of a night's many instants, from a
// few exact ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "sky/calendar.hpp"
#include "sky/site_sky.hpp"
#include "sky/sky_dates.hpp"

namespace lumdat {

// Gives sky_dates_make's dates for one star at many instants: the light
// time and the TDB - UTC offset change slowly, so they are taken exactly at
// four instants of each UTC day (0 h, 8 h, 16 h and its end) and
// interpolated by the cubic through them, within 0.1 microsecond of the
// exact dates. The four lie in one UTC day, so a leap second at the day's
// end never falls between them. The last few days are kept, for a night
// whose lines go back and forth.
//
// With the observer's site, the dates are site_sky's: what the site adds to
// the light time turns with the Earth (up to 21 ms, back and forth in a
// sidereal day), so it is taken at every 20 minutes of the day and
// interpolated by a cubic over each hour, within 0.1 microsecond of what
// site_sky::site_offset gives; the dates stay within a microsecond of
// site_sky::dates.
class sky_dates_grid {
public:
    // The dates of `star` seen from the Earth's centre, or from `site`.
    explicit sky_dates_grid(const sky_position& star,
                            const std::optional<observer_site>& site = std::nullopt);

    // Returns the dates of the instant `utc` (a Julian Date on the UTC
    // scale). Throws conversion_error as sky_dates_make does.
    sky_dates dates(two_part_date utc);

    // Returns the heliocentric date (UTC) of `instant` (as calendar.hpp
    // counts), as dates(utc_date_make(instant)) gives it.
    two_part_date heliocentric_at(std::int64_t instant) {
        const double x = day_part(instant);
        return {today_->day, x + (today_->heliocentric.at(x) + site_at(*today_, x))};
    }
    // Returns the heliocentric date (UTC) of `instant` as heliocentric_at
    // does within 1e-15 day, from one polynomial in the instant: for a
    // caller that rounds the date and asks heliocentric_at near a tie.
    two_part_date heliocentric_near(std::int64_t instant) {
        std::int64_t into = instant - today_first_;
        if (into < 0 || into >= instant_units_per_day) [[unlikely]] {
            day_enter(instant);
            into = instant - today_first_;
        }
        const auto t = static_cast<double>(into);
        const instant_cubic& h = today_->heliocentric_by_instant;
        return {today_->day, h.start + t * (h.slope + t * (h.bend + t * h.twist)) +
                                 site_at(*today_, t / instant_units_per_day)};
    }
    // Returns the heliocentric date (UTC) of `instant` in units of 1e-5
    // day, rounded as decimal_units rounds the date's 15-digit text (the
    // AAVSO report's five decimals): taken straight from heliocentric_near
    // where that lies clearly off a half unit, else from heliocentric_at.
    std::int64_t heliocentric_units(std::int64_t instant);
    // Returns the barycentric date (TDB) of `instant`, in days, as
    // dates(utc_date_make(instant)).barycentric_tdb.days() gives it.
    double barycentric_days_at(std::int64_t instant) {
        const double x = day_part(instant);
        return today_->day + (x + (today_->barycentric.at(x) + site_at(*today_, x)));
    }

private:
    // The cubic of one offset (a date less the UTC date, in days) through
    // its values at u = 0, 1/3, 2/3 and 1, in Newton's form:
    // start + u * (slope + (u - 1/3) * (bend + (u - 2/3) * twist)).
    struct cubic {
        double start = 0, slope = 0, bend = 0, twist = 0;
        double at(double u) const {
            return start + u * (slope + (u - 1.0 / 3) * (bend + (u - 2.0 / 3) * twist));
        }
    };
    static cubic cubic_through(const double (&f)[4]);
    // The heliocentric date's part of the day over the instants into the
    // day t: start + t * (slope + t * (bend + t * twist)).
    struct instant_cubic {
        double start = 0, slope = 0, bend = 0, twist = 0;
    };
    // The hours of the day over which the site's offset takes a cubic each.
    static constexpr int site_hours = 24;
    struct day_fit {
        double day = 0;  // the Julian Date of the day's 0 h, x.5; 0: none
        cubic heliocentric, barycentric;
        instant_cubic heliocentric_by_instant;
        std::array<cubic, site_hours> site{};  // with a site
    };
    const day_fit& fit_get(double day);

    // What the site adds to the dates at the fraction x of the day of
    // `fit`; 0 without a site.
    double site_at(const day_fit& fit, double x) const {
        if (!site_) return 0;
        const double hours = x * site_hours;
        const int hour = hours < site_hours - 1 ? static_cast<int>(hours) : site_hours - 1;
        return fit.site[static_cast<std::size_t>(hour)].at(hours - hour);
    }

    // The fraction of its UTC day of `instant`, today_ made that day's fit.
    // A night's lines mostly stay in one day, so that is tried first and
    // costs a subtraction and a comparison.
    double day_part(std::int64_t instant) {
        const std::int64_t into = instant - today_first_;
        if (into < 0 || into >= instant_units_per_day) [[unlikely]]
            return day_enter(instant);
        return static_cast<double>(into) / instant_units_per_day;
    }
    double day_enter(std::int64_t instant);

    sky_position star_;
    std::optional<site_sky> site_;
    std::array<day_fit, 4> days_{};
    std::size_t next_ = 0;  // the kept day replaced next
    // The day of the last instant: its first instant and its fit; none yet,
    // no_day, a first instant no instant is in the day of.
    static constexpr std::int64_t no_day = INT64_MIN / 2;
    std::int64_t today_first_ = no_day;
    const day_fit* today_ = nullptr;
};

}  // namespace lumdat
