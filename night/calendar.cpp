// The civil calendar and the Julian Date, in whole numbers.
#include "calendar.hpp"

#include <cstdio>

#include "fixed_point.hpp"
#include "month_days.hpp"

namespace lumdat {
namespace {

// Instant units in 0.00001 day: 17,280,000 / 100,000 = 172.8, so an
// instant times 5 counts them in units of 1/864.
constexpr std::int64_t julian_scale_numerator = 5;
constexpr std::int64_t julian_scale_denominator = 864;

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Floor division, for days and eras before the epoch.
std::int64_t floor_divide(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

bool is_real_date(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1) return false;
    const int length = month_days[static_cast<std::size_t>(month)] +
                       (month == 2 && is_leap_year(year) ? 1 : 0);
    return day <= length;
}

// The inverse of days_from_civil, in the same eras.
civil_date civil_from_days(std::int64_t days) {
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = floor_divide(shifted, 146097);
    const std::int64_t day_of_era = shifted - era * 146097;  // 0 to 146096
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 -
         day_of_era / 146096) / 365;
    const std::int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
    civil_date date;
    date.day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    date.month = static_cast<int>(month_from_march < 10 ? month_from_march + 3
                                                        : month_from_march - 9);
    date.year = static_cast<int>(year_of_era + era * 400 +
                                 (date.month <= 2 ? 1 : 0));
    return date;
}

std::string civil_date_text(const civil_date& date) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d",
                                     date.year, date.month, date.day);
    return std::string(text, static_cast<std::size_t>(length));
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
    const bool negative = units < 0;
    return fixed_point_write(
        out, negative,
        negative ? 0u - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units),
        5);
}

}  // namespace lumdat
