// Heliocentric and barycentric dates of a night's many instants, from a
// few exact ones.
#include "sky_dates_grid.hpp"

#include <cmath>

#include "calendar.hpp"

namespace lumdat {
namespace {

constexpr int cells_per_day = 8;
constexpr double cell = 1.0 / cells_per_day;

// A date less its UTC date, in days, each part apart to keep the digits.
double offset(const two_part_date& date, const two_part_date& utc) {
    return (date.whole - utc.whole) + (date.part - utc.part);
}

}  // namespace

sky_dates sky_dates_grid::dates(two_part_date utc) {
    // The day's 0 h and the fraction of the day.
    double day = std::floor(utc.whole - 0.5) + 0.5;
    double part = utc.part + (utc.whole - day);
    const double whole_days = std::floor(part);
    day += whole_days;
    part -= whole_days;
    const int eighth = static_cast<int>(part * cells_per_day);
    if (day != day_ || eighth != eighth_) {
        const two_part_date start{day, eighth * cell};
        const two_part_date middle{day, (eighth + 0.5) * cell};
        const sky_dates at_start = sky_dates_make(start, star_);
        const sky_dates at_middle = sky_dates_make(middle, star_);
        heliocentric_start_ = offset(at_start.heliocentric_utc, start);
        barycentric_start_ = offset(at_start.barycentric_tdb, start);
        heliocentric_slope_ =
            (offset(at_middle.heliocentric_utc, middle) - heliocentric_start_) /
            (0.5 * cell);
        barycentric_slope_ =
            (offset(at_middle.barycentric_tdb, middle) - barycentric_start_) /
            (0.5 * cell);
        day_ = day;
        eighth_ = eighth;
    }
    const double into = part - eighth * cell;
    return {{day, part + heliocentric_start_ + heliocentric_slope_ * into},
            {day, part + barycentric_start_ + barycentric_slope_ * into}};
}

two_part_date utc_date_make(std::int64_t instant) {
    constexpr std::int64_t per_day = 86400 * instant_units_per_second;
    const std::int64_t days =
        instant >= 0 ? instant / per_day : -((-instant + per_day - 1) / per_day);
    return {static_cast<double>(julian_date_epoch) / 100000 + static_cast<double>(days),
            static_cast<double>(instant - days * per_day) / per_day};
}

}  // namespace lumdat
