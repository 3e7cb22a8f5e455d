// A run's lines read as exposures once, for every output of the night.
#include "night_lines.hpp"

#include <cmath>

#include "calendar.hpp"
#include "number_format.hpp"

namespace lumdat {

void night_lines::take(std::uint64_t number, std::string_view line,
                       const obs_record& record) {
    if (number == number_) return;
    number_ = number;
    exposure e;
    if (!exposure_read(line, e)) {
        ++others_;
        return;
    }
    if (++exposures_ == 1) first_night_day_ = e.night_day;
    if (figures_kept_) figures_.add(number, e, record.magnitude, record.decimals);
    if (points_kept_) {
        // The magnitude rounded as the reports round it, once, here.
        night_point point;
        point.julian_date = julian_date_make(e.instant);
        point.magnitude = decimal_units(record.magnitude, record.decimals);
        point.magnitude_decimals = record.decimals;
        point.check = e.check;
        point.comparison = e.comparison;
        points_.push_back(point);
    }
}

}  // namespace lumdat
