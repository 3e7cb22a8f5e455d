// Heliocentric and barycentric dates of a night's many instants, from a
// few exact ones.
#include "sky/sky_dates_grid.hpp"

#include <cmath>

#include "conversion/number_format.hpp"

namespace lumdat {
namespace {

// A date less its UTC date, in days, each part apart to keep the digits.
double offset(const two_part_date& date, const two_part_date& utc) {
    return (date.whole - utc.whole) + (date.part - utc.part);
}

}  // namespace

sky_dates_grid::sky_dates_grid(const sky_position& star,
                               const std::optional<observer_site>& site)
    : star_(star) {
    if (site) site_.emplace(star, *site);
}

sky_dates_grid::cubic sky_dates_grid::cubic_through(const double (&f)[4]) {
    // Newton's divided differences over the nodes 0, 1/3, 2/3 and 1.
    const double first[3] = {(f[1] - f[0]) * 3, (f[2] - f[1]) * 3, (f[3] - f[2]) * 3};
    const double second[2] = {(first[1] - first[0]) * 1.5, (first[2] - first[1]) * 1.5};
    return {f[0], first[0], second[0], second[1] - second[0]};
}

const sky_dates_grid::day_fit& sky_dates_grid::fit_get(double day) {
    for (const day_fit& fit : days_)
        if (fit.day == day) return fit;
    double heliocentric[4], barycentric[4];
    for (int i = 0; i < 4; ++i) {
        // The last node is the day's end as ERFA scales the day: after its
        // leap second, if it has one.
        const two_part_date utc{day, i / 3.0};
        const sky_dates exact = sky_dates_make(utc, star_);
        heliocentric[i] = offset(exact.heliocentric_utc, utc);
        barycentric[i] = offset(exact.barycentric_tdb, utc);
    }
    day_fit& fit = days_[next_];
    next_ = (next_ + 1) % days_.size();
    fit = {day, cubic_through(heliocentric), cubic_through(barycentric), {}, {}};
    // x + start + x * (slope + (x - 1/3) * (bend + (x - 2/3) * twist)) in
    // powers of x, then of t = x * instant_units_per_day.
    const cubic& h = fit.heliocentric;
    const auto units = static_cast<double>(instant_units_per_day);
    fit.heliocentric_by_instant = {h.start, (1 + h.slope - h.bend / 3 + h.twist * 2 / 9) / units,
                                   (h.bend - h.twist) / (units * units),
                                   h.twist / (units * units * units)};
    if (site_) {
        // The site's offset every 20 minutes, the day's middle first: the
        // site is then prepared there (site_sky prepares for an instant
        // more than half a day from the last), once for the whole day.
        constexpr int nodes = 3 * site_hours + 1;
        double site[nodes];
        site[nodes / 2] = site_->site_offset({day, 0.5});
        for (int k = 0; k < nodes; ++k)
            if (k != nodes / 2) site[k] = site_->site_offset({day, k / (nodes - 1.0)});
        for (int hour = 0; hour < site_hours; ++hour)
            fit.site[static_cast<std::size_t>(hour)] =
                cubic_through({site[3 * hour], site[3 * hour + 1], site[3 * hour + 2],
                               site[3 * hour + 3]});
    }
    return fit;
}

sky_dates sky_dates_grid::dates(two_part_date utc) {
    // The day's 0 h and the fraction of the day.
    double day = std::floor(utc.whole - 0.5) + 0.5;
    double part = utc.part + (utc.whole - day);
    const double whole_days = std::floor(part);
    day += whole_days;
    part -= whole_days;
    const day_fit& fit = fit_get(day);
    // fit_get may have replaced the kept day today_ was.
    today_first_ = no_day;
    return {{day, part + (fit.heliocentric.at(part) + site_at(fit, part))},
            {day, part + (fit.barycentric.at(part) + site_at(fit, part))}};
}

double sky_dates_grid::day_enter(std::int64_t instant) {
    const two_part_date utc = utc_date_make(instant);
    today_ = &fit_get(utc.whole);
    const day_split split = day_split_make(instant);
    today_first_ = instant - split.into;
    return static_cast<double>(split.into) / instant_units_per_day;
}

std::int64_t sky_dates_grid::heliocentric_units(std::int64_t instant) {
    const two_part_date near = heliocentric_near(instant);
    const double units = near.part * 100000;
    const double whole = std::floor(units);
    std::int64_t count = static_cast<std::int64_t>(whole) + (units - whole > 0.5);
    if (std::abs(units - whole - 0.5) < 1e-6 || !(std::abs(units) < 1e9)) [[unlikely]]
        count = decimal_units(heliocentric_at(instant).part, 5);
    return static_cast<std::int64_t>(near.whole * 100000) + count;
}

}  // namespace lumdat
