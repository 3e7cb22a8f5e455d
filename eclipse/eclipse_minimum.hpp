// The times of minimum light of a night's eclipses: a symmetric curve
// fitted to each dip, with an error checked against made-up nights, and
// beside it the Kwee-van Woerden time with the revised error of Deeg
// (2021, Galaxies 9, 1); or why a dip gives none.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "conversion/run_stop.hpp"
#include "eclipse/kvw_minimum.hpp"
#include "eclipse/minimum_refusal.hpp"

namespace lumdat {

// A time of minimum found, with the figures behind it.
struct minimum_found {
    // The middle of a curve symmetric in time fitted to the dip: the time
    // of minimum, with an error from its residuals, on the times' scale in
    // days.
    double time = 0;
    double error = 0;
    // The method's short name, for a list of minima.
    static constexpr std::string_view method = "symmetric fit";
    // The noise of one point the error is from: the residuals' scatter
    // about the curve, or the noise given.
    double noise = 0;
    bool noise_estimated = false;
    // The noise of one point from how far each lies from its neighbours
    // (or the noise given), which the dip's significance and the check of
    // its symmetry are measured against.
    double point_noise = 0;
    double correlation = 1;      // the error's factor for correlated residuals (1: none)
    std::size_t terms = 0;       // of the curve
    double significance = 0;     // the lower branch's rise, in its standard errors
    double depth = 0;            // of the dip, magnitudes
    // The points used: [first_point, end_point) of those given, from
    // `first` to `last` (days), `before` and `after` the middle; the pairs
    // are the fewer of the two.
    std::size_t first_point = 0, end_point = 0;
    double first = 0, last = 0;
    std::size_t before = 0, after = 0, pairs = 0;
    // The published method on the same points, for comparison with the
    // literature, or why it gives none there (its parabola is fitted to
    // sums over a few positions and can fail where the fit holds).
    std::variant<eclipse_minimum, minimum_refusal> kvw;
};

// A dip's time of minimum, or why it has none.
using minimum_outcome = std::variant<minimum_found, minimum_refusal>;

// Returns the least significance of a dip in a night of `points` points: 7
// up to 100,000 points, and 1 more for each tenfold beyond, where more
// chances for the noise to make a dip come (nights of pure noise of
// 1,000,000 points give 6.3 to 6.7).
double dip_significance_least(std::size_t points);

// The least share of a dip's depth each branch must come back, and the
// least points on each side of its middle.
inline constexpr double branch_share_least = 0.25;
inline constexpr std::size_t minimum_pairs_least = 8;

// Returns the times of minimum of every dip in the points, in time order:
// `times` in days and rising (on their own scale: JD UTC or BJD_TDB),
// `magnitudes` calibrated, fainter larger. A dip that cannot be timed is
// refused with its reason; points with no dip, or that cannot be used at
// all, give one refusal. With `stop`, asks it as it goes (run_stage dips,
// then fits, at each dip) and returns early, the outcomes unfinished, once
// it says stop.
std::vector<minimum_outcome> eclipse_minima_find(std::span<const double> times,
                                                 std::span<const double> magnitudes,
                                                 const eclipse_minimum_settings& settings = {},
                                                 run_stop* stop = nullptr);

// Returns the time-reversed points of a minimum found in `times` and
// `magnitudes` (those it was found in): each point used, at twice the
// minimum's time less its own, for drawing over the curve.
std::vector<std::pair<double, double>> minimum_fold_make(std::span<const double> times,
                                                         std::span<const double> magnitudes,
                                                         const minimum_found& found);

}  // namespace lumdat
