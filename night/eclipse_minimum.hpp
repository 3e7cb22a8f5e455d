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

#include "run_stop.hpp"
#include "words_language.hpp"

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

// Why points give no time of minimum. The numbers a reason refers to are
// in minimum_refusal, named there.
enum class minimum_refusal_reason {
    sizes_differ,          // measured: the times, least: the magnitudes
    foldings_bad,          // measured: the foldings asked for
    noise_bad,             // the noise given is not a positive number
    points_too_few,        // measured < least points; resampled: after resampling
    not_a_number,          // point
    times_not_rising,      // point
    curve_flat,            // every magnitude the same
    too_uneven,            // the grid to resample onto would be too large
    minimum_at_end,        // the faintest part lies at an end of the points
    dip_not_significant,   // measured: the weaker branch's rise in its errors, least
    branch_shallow,        // branch: comes back measured < least of the depth
    pairs_too_few,         // measured < least points on `branch` (or each side)
    curve_not_symmetric,   // measured: the residuals' scatter over the noise, least: its limit
    dip_points_too_few,    // measured < least points in the dip for its curve
    middle_outside_dip,    // the fitted middle left the dip or would not settle
    folds_show_no_minimum, // Kwee-van Woerden: the sums of squares have no minimum
    vertex_outside_folds,  // Kwee-van Woerden: their parabola's vertex lies beyond them
    range_empty,           // no exposure lies in the range asked for
    time_repeated,         // time: two exposures share it
};

// A branch of an eclipse.
enum class minimum_branch { none, ingress, egress };

// Why points, or one dip in them, give no time of minimum.
struct minimum_refusal {
    minimum_refusal_reason reason = minimum_refusal_reason::points_too_few;
    double measured = 0;  // what the points gave: a count, a share, a ratio
    double least = 0;     // what it has to reach (for a ratio: at most)
    std::size_t point = 0;  // the point at fault, from 1
    bool resampled = false;
    minimum_branch branch = minimum_branch::none;
    // Where the dip refused lies, on the times' scale; none for the
    // points as a whole.
    std::optional<double> time;
};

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

// Returns the refusal in words of `language`, as the command line prints
// it after "no time of minimum: ".
std::string minimum_refusal_text(const minimum_refusal& refusal,
                                 words_language language = words_language::english);

// Returns the Kwee-van Woerden time of minimum of all the points, with
// Deeg's revised error (uneven times, a spacing more than 1 % from the
// median, are first interpolated onto an even grid of the median spacing),
// or why it has none.
std::variant<eclipse_minimum, minimum_refusal> kvw_minimum_find(
    std::span<const double> times, std::span<const double> magnitudes,
    const eclipse_minimum_settings& settings = {});

// Returns kvw_minimum_find's time of minimum; throws conversion_error (no
// path, no line) with the refusal's words when there is none.
eclipse_minimum eclipse_minimum_find(std::span<const double> times,
                                     std::span<const double> magnitudes,
                                     const eclipse_minimum_settings& settings = {});

}  // namespace lumdat
