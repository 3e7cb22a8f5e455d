// Dates and the Julian Date of the night's outputs.
#include "sky/calendar.hpp"

#include "conversion/number_format.hpp"

namespace lumdat {
namespace {

// Instant units in 0.00001 day: 17,280,000 / 100,000 = 172.8, so an
// instant times 5 counts them in units of 1/864.
constexpr std::int64_t julian_scale_numerator = 5;
constexpr std::int64_t julian_scale_denominator = 864;


}  // namespace

day_split day_split_make(std::int64_t instant) {
    const std::int64_t per_day = instant_units_per_day;
    const std::int64_t days =
        instant >= 0 ? instant / per_day : -((-instant + per_day - 1) / per_day);
    return {days, instant - days * per_day};
}

namespace {

// A count of seconds as "hh:mm:ss", the hours past 24 where they run on.
std::string time_text(std::int64_t seconds) {
    char text[32];
    char* p = units_write(text, seconds / 3600, two_digits);
    *p++ = ':';
    p = units_write(p, seconds / 60 % 60, two_digits);
    *p++ = ':';
    p = units_write(p, seconds % 60, two_digits);
    return std::string(text, p);
}

// The seconds since 1970 of `instant`, rounded half up.
std::int64_t seconds_of(std::int64_t instant) {
    const std::int64_t unit = instant_units_per_second;
    return instant >= 0 ? (instant + unit / 2) / unit : -((-instant + unit / 2 - 1) / unit);
}

}  // namespace

std::string night_clock::local_text(std::int64_t instant) const {
    return time_text(seconds_of(instant) + std::int64_t{utc_offset_minutes} * 60 -
                     night_day.time_since_epoch().count() * 86400);
}

std::string night_clock::ut_text(std::int64_t instant) const {
    const std::int64_t seconds = seconds_of(instant);
    return time_text(seconds - day_split_make(seconds * instant_units_per_second).days * 86400);
}

std::string night_clock::ut_date_text(std::int64_t instant) const {
    const std::int64_t seconds = seconds_of(instant);
    return date_text(std::chrono::sys_days{
        std::chrono::days{day_split_make(seconds * instant_units_per_second).days}});
}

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

two_part_date utc_date_make(std::int64_t instant) {
    const day_split split = day_split_make(instant);
    return {static_cast<double>(julian_date_epoch) / 100000 + static_cast<double>(split.days),
            static_cast<double>(split.into) / instant_units_per_day};
}

std::int64_t julian_date_make(std::int64_t instant) {
    // The part of the day in units of 1/864 of 0.00001 day, rounded to a
    // whole count of 0.00001 day: exact, so ties are true ties. A whole day
    // is a whole count of them.
    const day_split split = day_split_make(instant);
    const std::int64_t half = julian_scale_denominator / 2;
    return julian_date_epoch + split.days * 100000 +
           (split.into * julian_scale_numerator + half) / julian_scale_denominator;
}

char* julian_date_write(char* out, std::int64_t units) {
    return units_write(out, units, {1, 5});
}

}  // namespace lumdat
