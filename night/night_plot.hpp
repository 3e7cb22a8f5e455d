// The SVG picture of a night: the variable's magnitude and the check star
// minus the comparison star against UT.
#pragma once

#include <chrono>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

#include "conversion/conversion_run.hpp"
#include "conversion/huge_page_allocator.hpp"
#include "eclipse/night_minima.hpp"

namespace lumdat {

// What the picture draws of one exposure.
struct night_point {
    std::int64_t julian_date = 0;  // of mid-exposure, units of 0.00001 day
    double magnitude = 0;   // the calibrated magnitude as the reports write it
    double difference = 0;  // the check star's magnitude less the comparison's
};

// The points of a night, in input order.
using night_points = std::vector<night_point, huge_page_allocator<night_point>>;

// Returns the point of an exposure whose mid-exposure Julian Date is
// `julian_date`, with its line's values.
night_point night_point_make(std::int64_t julian_date, const line_values& values);

// Writes an 800 x 500 SVG picture of a night's exposures `points` to `out`:
// the calibrated magnitude against UT above, brighter upwards, and the check
// star minus the comparison star below. `night_day` is the first exposure's
// night date; the title names the star, colour and observer of `run`. A
// point that would fall exactly on one already drawn in its panel (the same
// place to a tenth of a pixel) is drawn once. With `marks`, each time of
// minimum found is marked on the upper panel (its error, and its points
// folded about it), and the airmass's span said. Its words are in
// `language`. With `stop`, asks it as it goes, and leaves the picture
// unfinished once it says stop.
struct plot_marks {
    const night_minima* minima = nullptr;
    std::optional<std::pair<double, double>> airmass;
};
void night_plot_write(std::streambuf& out, const night_points& points,
                      std::chrono::sys_days night_day, const run_request& run,
                      const plot_marks& marks = {},
                      words_language language = words_language::english,
                      run_stop* stop = nullptr);

}  // namespace lumdat
