// The points a night's time of minimum is found from.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "huge_page_allocator.hpp"

namespace lumdat {

// One end of the points the minimum is found from: a UT time of the night
// (the first such time after 12 hours before the first exposure in input
// order), or a Julian Date (UTC); neither, all points.
struct minimum_bound {
    std::optional<int> minutes;  // after 0 h UT
    std::optional<double> julian_date;
};

// Gathers the mid-exposure instants and calibrated magnitudes of the
// exposures in a range, in input order, and puts them in time order.
class minimum_points {
public:
    // Arrays as long as the points: a night of a million exposures makes
    // them 16 MB, which huge pages spare thousands of page faults.
    using values = std::vector<double, huge_page_allocator<double>>;

    // Takes the exposures from `from` to `to`, which the first exposure
    // taken places in its night.
    minimum_points(minimum_bound from, minimum_bound to) : from_(from), to_(to) {}

    // Sets aside room for `count` points.
    void reserve(std::size_t count);
    // Takes the exposure at `instant` (units of calendar.hpp) of calibrated
    // magnitude `magnitude`, when it lies in the range.
    void take(std::int64_t instant, double magnitude);
    // Puts the points in time order. Throws conversion_error when two
    // exposures share an instant, naming the earliest such.
    void time_order();

    // The points' instants (exact in a double) and magnitudes.
    values& times() { return times_; }
    values& magnitudes() { return magnitudes_; }

private:
    minimum_bound from_, to_;
    values times_, magnitudes_;
    // The range's first and last instants, set by the first exposure.
    bool placed_ = false;
    std::int64_t first_ = 0, last_ = 0;
    // The earliest and latest instants taken.
    std::int64_t low_ = INT64_MAX, high_ = INT64_MIN;
    bool rising_ = true;  // no instant fell below the one before
    // An instant taken twice, the first seen while the instants rise.
    std::optional<std::int64_t> repeat_;
};

}  // namespace lumdat
