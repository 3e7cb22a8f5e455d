// The pulls of the times of minimum on made-up nights: how far each time
// found lies from the truth, in its own errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "eclipse/eclipse_minimum.hpp"
#include "support/synthetic_nights.hpp"

namespace lumdat::test {

// How one way of timing did on a kind of night.
struct pull_summary {
    std::size_t nights = 0;
    std::size_t minima = 0;     // true minima in the nights
    std::size_t timed = 0;      // times found within half an eclipse of a true one
    std::size_t false_times = 0; // times found where no minimum is
    std::size_t refused = 0;    // nights that gave no time at all
    double mean = 0, deviation = 0;  // of the pulls
    double beyond_3 = 0;        // the share of pulls beyond 3
};

// The three ways on one kind of night: the symmetric fit and its error,
// Kwee-van Woerden with Deeg's error on the points the fit used, and
// Kwee-van Woerden on the whole night with the noise estimated (the way
// the command line had before the fit, which took a parabola's vertex
// outside its folds as well).
struct kind_pulls {
    night_kind kind = night_kind::even;
    pull_summary fit, kvw_window, kvw_night;
    // The fit's refusals, by reason (minimum_refusal_reason as an index),
    // and the first of each.
    std::vector<std::size_t> refusals;
    std::vector<minimum_refusal> first_refusals;
};

// Returns the pulls on `count` nights of each kind, numbers `first` on. Not
// `noisy`: the nights' curves alone, their magnitudes written to 0.001 mag
// as an input's lines have them.
std::vector<kind_pulls> pulls_measure(std::size_t count, std::uint64_t first = 0,
                                      bool noisy = true);

}  // namespace lumdat::test
