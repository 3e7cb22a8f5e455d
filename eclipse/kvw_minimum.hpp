// The time of minimum light by Kwee and van Woerden (1956), with the
// revised error of Deeg (2021, Galaxies 9, 1); or why the points give none.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <variant>

#include "eclipse/minimum_refusal.hpp"

namespace lumdat {

// Returns the noise of one magnitude written to `decimals` decimals (0 to
// 9) from rounding alone: a unit of its last digit over sqrt(12), the
// deviation of an error spread evenly over the unit.
constexpr double rounding_noise(int decimals) {
    double unit = 1;
    for (int i = 0; i < decimals; ++i) unit /= 10;
    return unit * 0.28867513459481287;  // 1 / sqrt(12)
}

// How the minimum is found.
struct eclipse_minimum_settings {
    // Kwee-van Woerden's fold positions, half an index apart: odd and at
    // least 3 (the original method has 3).
    int foldings = 5;
    // The noise of one point, in the magnitudes' unit; when not given it is
    // estimated from the points.
    std::optional<double> noise;
    // The least noise of one point an estimate gives: what rounding the
    // magnitudes to their last written digit leaves (rounding_noise), so
    // that points with no noise of their own still have an honest error.
    double noise_least = rounding_noise(3);
};

// The time of minimum light by Kwee and van Woerden, and how it was found.
struct eclipse_minimum {
    double time = 0;   // on the times' own scale, in days
    double error = 0;  // the revised error (Deeg 2021), in days
    // Kwee and van Woerden's own error, in days; none where it is undefined
    // (the quantity under its root is negative).
    std::optional<double> original_error;
    std::size_t points = 0;  // points the method ran on, after any resampling
    std::size_t pairs = 0;   // pairs of points in each fold (Z)
    int foldings = 0;
    bool resampled = false;  // the times were uneven and were resampled
    double noise = 0;        // the noise of one point used for the error
    bool noise_estimated = false;
    // Indices the first guess moved from the faintest point (negative:
    // earlier) before the smallest sum lay inside the folds.
    std::ptrdiff_t guess_shift = 0;
};

// Returns why the points cannot be used at all, if they cannot: their
// numbers, values and order, and the settings.
std::optional<minimum_refusal> minimum_points_check(std::span<const double> times,
                                                    std::span<const double> magnitudes,
                                                    const eclipse_minimum_settings& settings);

// Returns the Kwee-van Woerden time of minimum of all the points, with
// Deeg's revised error (uneven times, a spacing more than 1 % from the
// median, are first interpolated onto an even grid of the median spacing),
// or why it has none.
std::variant<eclipse_minimum, minimum_refusal> kvw_minimum_find(
    std::span<const double> times, std::span<const double> magnitudes,
    const eclipse_minimum_settings& settings = {});

// Returns kvw_minimum_find's time of minimum for points that
// minimum_points_check has passed (those a symmetric fit was made on).
std::variant<eclipse_minimum, minimum_refusal> kvw_minimum_find_checked(
    std::span<const double> times, std::span<const double> magnitudes,
    const eclipse_minimum_settings& settings);

}  // namespace lumdat
