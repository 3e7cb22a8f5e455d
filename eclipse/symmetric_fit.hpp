// A curve symmetric in time about its middle, fitted to points by least
// squares: the middle of an eclipse with an error from the residuals.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace lumdat {

// A fitted symmetric curve: a polynomial in |t - middle| / half_width over
// the points within half_width of the middle (a polynomial in |t - middle|
// rather than its square takes the V of a partial eclipse as well as a
// round bottom).
struct symmetric_fit {
    double middle = 0;        // the time of symmetry, on the points' scale
    double middle_error = 0;  // its standard error, on the same scale
    double half_width = 0;    // of the window the points were taken from
    double scatter = 0;       // of the residuals, with the fit's terms taken off
    double correlation = 1;   // the error's factor for correlated residuals
    std::size_t first = 0, end = 0;    // the points used: [first, end)
    std::size_t before = 0, after = 0; // of them, before and after the middle
    std::vector<double> terms;  // of the polynomial, Legendre in 2 |t - middle| / half_width - 1
};

// Returns the noise of one point estimated as `estimate`, at least `least`:
// points whose noise rounding hides (magnitudes all but equal to the
// curve's) give what the rounding leaves; so does an estimate that is not a
// number.
inline double noise_at_least(double estimate, double least) {
    return estimate > least ? estimate : least;
}

// The least points a window needs for the simplest curve (two terms and
// the middle, three points for each).
inline constexpr std::size_t symmetric_fit_points_least = 9;

// Fits the points of `t` (rising) and `x` within `half_width` of `centre`,
// moving the window with the middle found until they agree; none when the
// window holds too few points for the curve, the least squares cannot be
// solved or the middle does not settle. With `noise`, the error takes that
// noise of one point instead of the residuals' scatter, which it takes as
// `noise_least` at least; it grows by `correlation` where the residuals
// drift together.
std::optional<symmetric_fit> symmetric_fit_make(std::span<const double> t,
                                                std::span<const double> x, double centre,
                                                double half_width,
                                                std::optional<double> noise,
                                                double noise_least = 0);

// Returns the fitted curve's value at time `t`.
double symmetric_fit_value(const symmetric_fit& fit, double t);

}  // namespace lumdat
