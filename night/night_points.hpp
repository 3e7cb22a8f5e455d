// The exposures of a night, kept compactly for the picture and the AAVSO
// report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "exposure_read.hpp"
#include "large_memory.hpp"

namespace lumdat {

// What the picture and the AAVSO report need of one exposure.
struct night_point {
    std::int64_t julian_date = 0;  // of mid-exposure, units of 0.00001 day
    // The calibrated magnitude rounded as the reports write it, in units of
    // its last decimal (negative below zero).
    std::int64_t magnitude = 0;
    int magnitude_decimals = 2;  // 2 or 3
    decimal_field check;         // instrumental, as written in the line
    decimal_field comparison;
};

// 10^0 to 10^-7 (not all exactly), for values that are only drawn: a
// multiplication is quicker than a division.
inline constexpr double inverse_tens[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7};

// Returns the magnitude of `point` as a number to draw.
inline double point_magnitude(const night_point& point) {
    return static_cast<double>(point.magnitude) *
           inverse_tens[point.magnitude_decimals & 7];
}

// Returns the check star's magnitude less the comparison star's of `point`,
// as a number to draw.
inline double point_difference(const night_point& point) {
    return point.check.units * inverse_tens[point.check.decimals & 7] -
           point.comparison.units * inverse_tens[point.comparison.decimals & 7];
}

// Returns the hours from `day_start` to `julian_date` (both Julian Dates in
// units of 0.00001 day), as a number to draw.
inline double julian_date_hours(std::int64_t julian_date, std::int64_t day_start) {
    return static_cast<double>(julian_date - day_start) * 24e-5;
}

// The smallest and largest values of a night's points.
struct night_bounds {
    std::int64_t julian_date_low = 0, julian_date_high = 0;
    double magnitude_low = 0, magnitude_high = 0;  // by point_magnitude
    double difference_low = 0, difference_high = 0;  // by point_difference
};

// The points of a night in input order, each held in 9 bytes (rather than
// 40) as its changes from the one before, where they are small, as they are
// from one exposure of a night to the next.
class night_points {
public:
    // Appends `point`.
    void push_back(const night_point& point);

    // Returns the first point appended (all zero while there is none).
    const night_point& first() const noexcept { return first_; }

    // Returns the smallest and largest values of the points (all zero while
    // there is none).
    const night_bounds& bounds() const noexcept { return bounds_; }

    // Returns the number of points held.
    std::size_t size() const noexcept { return count_; }

    // Calls `visit` with each point, in the order they were appended.
    template <typename Visit>
    void for_each(Visit&& visit) const {
        night_point point;
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::byte* p = blocks_[b].get();
            const std::byte* const end =
                p + (b + 1 == blocks_.size() ? used_ : ends_[b]);
            while (p != end) {
                p = point_read(p, point);
                visit(static_cast<const night_point&>(point));
            }
        }
    }

private:
    // Reads the point after `point` at `p` into `point`; returns the next.
    static const std::byte* point_read(const std::byte* p, night_point& point);

    std::vector<large_memory> blocks_;
    std::vector<std::size_t> ends_;  // bytes used of each full block
    std::size_t used_ = 0;           // bytes used of the last block
    std::size_t count_ = 0;
    night_point first_;
    night_bounds bounds_;
    night_point last_;               // the point appended last
};

}  // namespace lumdat
