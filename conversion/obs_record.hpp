// One reduced observation: what a single input line becomes.
#pragma once

#include <cstdint>

namespace lumdat {

// A reduced observation in the night-date convention, at mid-exposure.
struct obs_record {
    double year = 0;      // two-digit year of the night date (-1 possible)
    double month = 0;     // month of the night date
    double day = 0;       // day of the night date
    double hour = 0;      // local hour, 10 to 33 (34 after a carry)
    double minute = 0;    // local minute of mid-exposure
    double second = 0;    // local second of mid-exposure, may have a fraction
    double ut_day = 0;    // night date's day plus UT time of day as a fraction
    double magnitude = 0; // calibrated magnitude of the variable star
    std::int16_t decimals = 2; // 2 or 3, from the line's layout
};

}  // namespace lumdat
