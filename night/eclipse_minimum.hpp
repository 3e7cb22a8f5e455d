// The time of minimum light of an eclipse by the Kwee-van Woerden method,
// with the revised error of Deeg (2021, Galaxies 9, 1).
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace lumdat {

// How the minimum is found.
struct eclipse_minimum_settings {
    // Fold positions, half an index apart: odd and at least 3 (the original
    // method has 3).
    int foldings = 5;
    // The noise of one point, in the magnitudes' unit; when not given it is
    // estimated from the best-matching pairs.
    std::optional<double> noise;
};

// The time of minimum light and how it was found.
struct eclipse_minimum {
    double time = 0;   // on the times' own scale, in days
    double error = 0;  // the revised error (Deeg 2021), in days
    // Kwee and van Woerden's own error, in days; none where it is undefined
    // (the quantity under its root is negative).
    std::optional<double> original_error;
    std::size_t points = 0;  // points the method ran on, after any resampling
    std::size_t pairs = 0;   // pairs of points in each fold (Z)
    bool resampled = false;  // the times were uneven and were resampled
    double noise = 0;        // the noise of one point used for the error
    bool noise_estimated = false;
    // Indices the first guess moved from the faintest point (negative:
    // earlier) before the smallest sum lay inside the folds.
    std::ptrdiff_t guess_shift = 0;
};

// Returns the time of minimum light of the points: `times` in days and
// rising, `magnitudes` larger for fainter (pass flux negated). Uneven times
// (a spacing more than 1 % from the median) are first interpolated onto an
// even grid of the median spacing. Throws conversion_error (no path, no
// line) when the points cannot give a minimum: fewer than 7, the faintest
// at an end, a flat curve, fewer than 3 pairs about the minimum, times that
// do not rise, a value that is not a number, or bad settings.
eclipse_minimum eclipse_minimum_find(std::span<const double> times,
                                     std::span<const double> magnitudes,
                                     const eclipse_minimum_settings& settings = {});

}  // namespace lumdat
