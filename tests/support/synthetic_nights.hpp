// Made-up nights of an eclipsing star with known minima, for checking the
// time of minimum and its error against the truth.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lumdat::test {

// The kinds of night made: five the time of minimum should time, three it
// should refuse.
enum class night_kind {
    even,          // one eclipse, both branches whole, even spacing
    uneven,        // the same, spacing changing and jittering, frames lost
    gaps,          // the same as uneven, with clouds: one to three gaps
    short_branch,  // one branch cut off after 40 to 95 % of the depth
    two_minima,    // a short-period star: two eclipses in one night
    noise,         // no eclipse: a level (or a slow slope) and noise
    ingress,       // the night ends on the ingress or just after the bottom
    egress,        // the night starts just before the bottom or on the egress
};

// The kinds in order, and their names.
inline constexpr night_kind night_kinds[] = {
    night_kind::even,  night_kind::uneven,  night_kind::gaps,
    night_kind::short_branch, night_kind::two_minima,
    night_kind::noise, night_kind::ingress, night_kind::egress};
std::string_view night_kind_name(night_kind kind);

// Returns true for the kinds whose minima should be timed.
bool is_timed_kind(night_kind kind);

// One made-up night: calibrated magnitudes (fainter larger) at
// mid-exposure Julian Dates, and what was put into them.
struct synthetic_night {
    night_kind kind = night_kind::even;
    std::vector<double> times;       // days, rising
    std::vector<double> magnitudes;
    std::vector<double> minima;      // the true minima inside the points, days
    double noise = 0;                // the deviation of one point, magnitudes
    double cadence = 0;              // the typical spacing, seconds
    double depth = 0;                // the deepest eclipse's depth, magnitudes
    double duration = 0;             // its length, hours
    bool limb_darkened = false;      // a star's disc eclipsed, else a Gaussian
};

// Returns night `number` of `kind`: the same for the same two numbers on
// every machine (a generator of its own), though its noise goes through the
// C library's log and cos. Depths 0.3 to 1.5 mag, eclipses 1 to 4 h long,
// spacing 30 to 120 s, noise 0.005 to 0.05 mag, coverage off the middle.
// Not `noisy`: the same night's curve alone, its noise 0.
synthetic_night synthetic_night_make(night_kind kind, std::uint64_t number, bool noisy = true);

}  // namespace lumdat::test
