// The dips of a light curve: where it is fainter than on both sides, found
// in the curve smoothed at every scale, and how far each stands out of the
// noise.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "conversion/run_stop.hpp"

namespace lumdat {

// A dip of the smoothed curve.
struct dip {
    double peak = 0;          // the time of the faintest smoothed level
    double scale = 0;         // the half width of the smoothing it is measured at, days
    double rise_before = 0;   // from the faintest to the brightest level before
    double rise_after = 0;    //   it, and after it, up to a fainter dip or the end
    double extent_before = 0; // from the peak to those brightest levels, days
    double extent_after = 0;
    double reach_before = 0;  // from the peak to where the curve has come back
    double reach_after = 0;   //   nine tenths of the rise on each side, days
    double core_start = 0;    // where it has come back half the rise on each
    double core_end = 0;      //   side
    double significance = 0;  // the smaller rise over its standard error
    double one_sided = 0;     // the larger rise over its standard error
};

// Returns the noise of one point of `x` at rising times `t`: how far each
// point lies from the line through its two neighbours (the mean square of
// those within four times the median's noise), so that neither the curve's
// slope nor its uneven spacing counts. Needs 3 points.
double point_noise_estimate(std::span<const double> t, std::span<const double> x);

// The dips found, in time order; the faintest level at an end of the
// points, if it stands out on its one side; and the significance of the
// dip that stands out most, kept or not.
struct dip_list {
    std::vector<dip> dips;
    std::optional<dip> at_end;
    double best = 0;
};

// Returns the dips of `x` at rising times `t` whose rises on both sides
// stand out of `noise` of one point by `least` standard errors, at the
// scale where they stand out most; each is measured at a finer scale. With
// `stop`, asks it as it goes, and returns early, the list unfinished, once
// it says stop.
dip_list dips_find(std::span<const double> t, std::span<const double> x, double noise,
                   double least, run_stop* stop = nullptr);

}  // namespace lumdat
