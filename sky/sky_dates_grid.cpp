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

const sky_dates_grid::day_fit& sky_dates_grid::fit_get(double day) {
    for (const day_fit& fit : days_)
        if (fit.day == day) return fit;
    double heliocentric[3], barycentric[3];
    for (int i = 0; i < 3; ++i) {
        const two_part_date utc{day, i / 3.0};
        const sky_dates exact = sky_dates_make(utc, star_);
        heliocentric[i] = offset(exact.heliocentric_utc, utc);
        barycentric[i] = offset(exact.barycentric_tdb, utc);
    }
    // Newton's divided differences over the nodes 0, 1/3 and 2/3.
    auto through = [](const double (&f)[3]) {
        const double first = (f[1] - f[0]) * 3;
        const double second = (f[2] - f[1]) * 3;
        return parabola{f[0], first, (second - first) * 1.5};
    };
    day_fit& fit = days_[next_];
    next_ = (next_ + 1) % days_.size();
    fit = {day, through(heliocentric), through(barycentric), {}};
    // x + start + x * (slope + (x - 1/3) * bend) with x = t / instant_units_per_day.
    const parabola& h = fit.heliocentric;
    const auto units = static_cast<double>(instant_units_per_day);
    fit.heliocentric_by_instant = {h.start, (1 + h.slope - h.bend / 3) / units,
                                   h.bend / (units * units)};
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
    return {{day, part + fit.heliocentric.at(part)},
            {day, part + fit.barycentric.at(part)}};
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
