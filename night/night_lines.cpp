// A run's lines read as exposures once, for every output of the night.
#include "night_lines.hpp"

#include "calendar.hpp"

namespace lumdat {

const exposure* night_lines::take(std::uint64_t number, std::string_view line,
                                  const report_numbers& numbers) {
    // A line handed over again gets the answer from the last read, and is neither read nor counted
    // twice.
    if (number == number_) return is_exposure_ ? &exposure_ : nullptr;
    number_ = number;
    is_exposure_ = exposure_read(line, exposure_);
    if (!is_exposure_) {
        ++others_;
        return nullptr;
    }
    const exposure& e = exposure_;
    // The first exposure fixes the night date used by the other outputs.
    if (++exposures_ == 1) first_night_day_ = e.night_day;
    if (figures_kept_) figures_.add(number, e, numbers.magnitude, numbers.decimals);
    if (points_kept_) {
        night_point point;
        point.julian_date = julian_date_make(e.instant);
        point.magnitude = numbers.magnitude;
        point.magnitude_decimals = numbers.decimals;
        point.check = e.check;
        point.comparison = e.comparison;
        points_.push_back(point);
    }
    // The pointer points at exposure_, which the next take of a different line overwrites.
    return &e;
}

}  // namespace lumdat
