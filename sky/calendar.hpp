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
inline constexpr std::int64_t instant_units_per_day = 86400 * instant_units_per_second;

// A Julian Date in two parts whose sum is the date, as ERFA takes it: one
// double near 2.46 million days keeps only about 40 microseconds.
struct two_part_date {
    double whole = 0;  // such as 2460000.5
    double part = 0;   // such as 0.3125

    // Returns the date in one double.
    double days() const { return whole + part; }
};

// The clock a night's times are told in: its night date and the offset of
// its local time from UT.
struct night_clock {
    std::chrono::sys_days night_day{};
    int utc_offset_minutes = 9 * 60;

    // Returns the local time of `instant` after the night date's midnight
    // (past 24 h, as the std report writes it), "hh:mm:ss", to the second
    // rounded half up.
    std::string local_text(std::int64_t instant) const;
    // Returns the UT time of day of `instant`, "hh:mm:ss", the same way.
    std::string ut_text(std::int64_t instant) const;
    // Returns the UT date of `instant`, "YYYY-MM-DD", the same way.
    std::string ut_date_text(std::int64_t instant) const;
};

// Returns the date `days` days after 1970-01-01 as "YYYY-MM-DD".
std::string date_text(std::chrono::sys_days day);

// The Julian Date of 1970-01-01 00:00 UT, 2440587.5, in units of 0.00001
// day.
inline constexpr std::int64_t julian_date_epoch = 244058750000;

// An instant as the whole days since 1970-01-01 and the units into its day.
struct day_split {
    std::int64_t days = 0;
    std::int64_t into = 0;  // 0 to below instant_units_per_day
};

// Returns the day of `instant` and how far into it the instant lies.
day_split day_split_make(std::int64_t instant);

// Returns the instant `instant` as a Julian Date on the UTC scale: the
// day's 0 h and the fraction of the day.
two_part_date utc_date_make(std::int64_t instant);

// Returns the Julian Date (UTC) of `instant` in units of 0.00001 day,
// rounded half up: utc_date_make's date to five decimals, worked out
// exactly.
std::int64_t julian_date_make(std::int64_t instant);

// Writes a Julian Date given in units of 0.00001 day as digits, a point and
// five decimals ("2451545.00000") at `out`; returns the end.
char* julian_date_write(char* out, std::int64_t units);

}  // namespace lumdat
