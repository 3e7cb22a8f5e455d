// Dates and the Julian Date of the night's outputs.
#include "calendar.hpp"

#include "number_format.hpp"

namespace lumdat {
namespace {

// Instant units in 0.00001 day: 17,280,000 / 100,000 = 172.8, so an
// instant times 5 counts them in units of 1/864.
constexpr std::int64_t julian_scale_numerator = 5;
constexpr std::int64_t julian_scale_denominator = 864;

}  // namespace

std::string date_text(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    char text[32];
    char* p = units_write(text, static_cast<int>(date.year()), four_digits);
    *p++ = '-';
    p = units_write(p, static_cast<unsigned>(date.month()), two_digits);
    *p++ = '-';
    p = units_write(p, static_cast<unsigned>(date.day()), two_digits);
    return std::string(text, p);
}

std::int64_t julian_date_make(std::int64_t instant) {
    // The whole Julian Date in units of 1/864 of 0.00001 day, rounded to a
    // whole count of 0.00001 day: exact, so ties are true ties.
    const std::int64_t scaled = julian_date_epoch * julian_scale_denominator +
                                instant * julian_scale_numerator;
    const std::int64_t half = julian_scale_denominator / 2;
    if (scaled >= 0) return (scaled + half) / julian_scale_denominator;
    return -((-scaled + half) / julian_scale_denominator);
}

char* julian_date_write(char* out, std::int64_t units) {
    return units_write(out, units, {1, 5});
}

}  // namespace lumdat
