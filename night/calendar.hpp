// Dates and the Julian Date of the night's outputs.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace lumdat {

// An instant counted in these units (1/200 s) since 1970-01-01 00:00 UT: an
// exposure field has at most two decimals, so half an exposure is a whole
// count of them.
inline constexpr std::int64_t instant_units_per_second = 200;

// Returns the date `days` days after 1970-01-01 as "YYYY-MM-DD".
std::string date_text(std::chrono::sys_days day);

// The Julian Date of 1970-01-01 00:00 UT, 2440587.5, in units of 0.00001
// day.
inline constexpr std::int64_t julian_date_epoch = 244058750000;

// Returns the Julian Date of `instant` in units of 0.00001 day, rounded
// half away from zero.
std::int64_t julian_date_make(std::int64_t instant);

// Writes a Julian Date given in units of 0.00001 day as digits, a point and
// five decimals ("2451545.00000") at `out`; returns the end.
char* julian_date_write(char* out, std::int64_t units);

}  // namespace lumdat
