// The points a night's time of minimum is found from.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "conversion/failure.hpp"
#include "eclipse/point_values.hpp"
#include "sky/exposure_read.hpp"

namespace lumdat {

// One end of the points the minimum is found from: a local time of the
// night (hours 10 to 33 after the night date's midnight, as the std report
// writes them; an hour below 10 is one after midnight), a UT time (the
// first such time after 12 hours before the first exposure), or a Julian
// Date (UTC); none of them, all points.
struct minimum_bound {
    std::optional<int> local_minutes;  // after the night date's 0 h
    std::optional<int> ut_minutes;     // after 0 h UT
    std::optional<double> julian_date;

    // Returns whether the end is given.
    bool is_given() const { return local_minutes || ut_minutes || julian_date; }
};

// Returns the end of the minimum's points that `text` gives: "hh:mm" in
// local time (hours 0 to 33), "hh:mm UT" ("UT" in any case, blanks before
// it or none), or a Julian Date (UTC, 2400000 or more); otherwise adds why
// to `refusals`, naming the end as `which` (minimum_from or minimum_to), and
// returns none.
std::optional<minimum_bound> minimum_bound_read(std::string_view text, run_value which,
                                                std::vector<failure>& refusals);

// The most noise of one point taken, in magnitudes: a point that noisy
// tells nothing of a minimum.
inline constexpr int minimum_noise_most = 10;

// Returns the noise of one point that `text` gives, a magnitude above zero
// and at most minimum_noise_most; otherwise adds why (its `limit` the most)
// to `refusals` and returns none.
std::optional<double> minimum_noise_read(std::string_view text, std::vector<failure>& refusals);

// Gathers the mid-exposure instants and calibrated magnitudes of the
// exposures in a range, in input order, and puts them in time order.
class minimum_points {
public:
    // Takes the exposures from `from` to `to`, which the first exposure
    // taken places in its night.
    minimum_points(minimum_bound from, minimum_bound to) : from_(from), to_(to) {}

    // Sets aside room for `count` points.
    void reserve(std::size_t count);
    // Takes exposure `e`, its local time `utc_offset_minutes` ahead of UT,
    // of calibrated magnitude `magnitude` written to `decimals` decimals
    // (the fewer of its two stars'), when it lies in the range.
    void take(const exposure& e, int utc_offset_minutes, double magnitude, int decimals);
    // Puts the points in time order. Returns an instant two exposures share
    // (the earliest such), if any; the points then give no minimum.
    std::optional<std::int64_t> time_order();

    // The points' instants (as calendar.hpp counts them, exact in a
    // double) and magnitudes.
    point_values& times() { return times_; }
    point_values& magnitudes() { return magnitudes_; }
    // The earliest and latest instant of every exposure taken, in the range
    // or not; none without one.
    std::optional<std::int64_t> night_first() const;
    std::optional<std::int64_t> night_last() const;
    // The fewest decimals of the magnitudes taken into the points (0 to 9;
    // 9 with none): their last written digit, which rounding leaves as
    // noise.
    int decimals() const { return decimals_; }

private:
    minimum_bound from_, to_;
    point_values times_, magnitudes_;
    // The range's first and last instants, set by the first exposure.
    bool placed_ = false;
    std::int64_t first_ = 0, last_ = 0;
    // The earliest and latest instants taken into the points, and of all.
    std::int64_t low_ = INT64_MAX, high_ = INT64_MIN;
    std::int64_t night_low_ = INT64_MAX, night_high_ = INT64_MIN;
    bool rising_ = true;  // no instant fell below the one before
    int decimals_ = 9;
    // An instant taken twice, the first seen while the instants rise.
    std::optional<std::int64_t> repeat_;
};

}  // namespace lumdat
