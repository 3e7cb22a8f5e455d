// The civil calendar and the Julian Date, in whole numbers.
#pragma once

#include <cstdint>
#include <string>

namespace lumdat {

// A date of the (proleptic Gregorian) civil calendar.
struct civil_date {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to the month's length
};

// An instant counted in these units (1/200 s): an exposure field has at most
// two decimals, so half an exposure is a whole count of them.
inline constexpr std::int64_t instant_units_per_second = 200;
// The same units in a day.
inline constexpr std::int64_t instant_units_per_day =
    86400 * instant_units_per_second;

// Returns true when `month` is 1 to 12 and `day` lies within that month of
// `year` (leap years: divisible by 4, but not by 100 unless by 400).
bool is_real_date(int year, int month, int day);

// Returns the days from 1970-01-01 to `date` (negative before it).
constexpr std::int64_t days_from_civil(const civil_date& date) {
    // Counted in 400-year eras of 146097 days, with the year taken to start
    // on 1 March so that a leap day falls at its end.
    const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;             // 0 to 399
    const std::int64_t month_from_march = (date.month + 9) % 12;   // March 0
    const std::int64_t day_of_year =
        (153 * month_from_march + 2) / 5 + date.day - 1;           // 0 to 365
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 -
                                    year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;  // 719468: 0000-03-01 to 1970
}

// Returns the date `days` days after 1970-01-01.
civil_date civil_from_days(std::int64_t days);

// Returns `date` as "YYYY-MM-DD".
std::string civil_date_text(const civil_date& date);

// The Julian Date of 1970-01-01 00:00 UT, 2440587.5, in units of 0.00001
// day.
inline constexpr std::int64_t julian_date_epoch = 244058750000;

// Returns the Julian Date of `instant` (instant units since 1970-01-01
// 00:00 UT) in units of 0.00001 day, rounded half away from zero.
std::int64_t julian_date_make(std::int64_t instant);

// Writes a Julian Date given in units of 0.00001 day as digits, a point and
// five decimals ("2451545.00000") at `out`; returns the end.
char* julian_date_write(char* out, std::int64_t units);

}  // namespace lumdat
