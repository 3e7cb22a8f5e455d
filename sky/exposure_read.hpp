// An input line's fields taken as an exposure, for the night's further
// outputs (summary, picture, AAVSO report).
#pragma once

#include <chrono>
#include <cstdint>

#include "conversion/line_fields.hpp"

namespace lumdat {

// When an exposure was taken.
struct exposure {
    // UT of mid-exposure: the local start plus half the exposure, less the
    // offset of local time from UT, in instant units since 1970-01-01 00:00
    // UT.
    std::int64_t instant = 0;
    // The night date: the local date at the start, the day before when it
    // began before 10 h.
    std::chrono::sys_days night_day{};

    bool operator==(const exposure&) const = default;
};

// Returns the exposure that the fields of a line give (fields that are an
// exposure's, is_exposure), its local time `utc_offset_minutes` ahead of
// UT.
exposure exposure_of(const line_fields& fields, int utc_offset_minutes);

}  // namespace lumdat
