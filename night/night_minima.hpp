// A night's times of minimum: found from its exposures before the reports
// land, with what the printed lines, the picture and a table of minima take
// of each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calendar.hpp"
#include "conversion_run.hpp"
#include "eclipse_minimum.hpp"
#include "figure_lines.hpp"
#include "minimum_points.hpp"
#include "sky_dates.hpp"

namespace lumdat {

// A time of minimum found in a night.
struct night_minimum {
    minimum_found found;        // on the night's scale: BJD_TDB or JD (UTC)
    double heliocentric = 0;    // HJD (UTC) of the same instant, on BJD_TDB
    // The scale's date less the JD (UTC) near the minimum, in days: a light
    // time and TDB - UTC, which change slowly.
    double scale_less_utc = 0;
    std::int64_t first_instant = 0, last_instant = 0;  // of the points used
    // The points used, time-reversed about the minimum: JD (UTC), magnitude.
    std::vector<std::pair<double, double>> folded;
};

// Why a night, or a dip in it, gives no time of minimum; and where, for a
// dip.
struct night_minimum_refusal {
    minimum_refusal why;
    std::optional<std::int64_t> instant;
};

// What a night gives of times of minimum.
struct night_minima {
    bool barycentric = false;  // the times are BJD_TDB; else JD (UTC)
    std::vector<night_minimum> found;
    std::vector<night_minimum_refusal> refused;
    // The first and last exposure of the night, in the range or not.
    std::optional<std::int64_t> night_first, night_last;
};

// Returns the times of minimum of `points`, which it puts in time order and
// takes the times of, on BJD_TDB with the star's position `star`, else on
// JD (UTC).
night_minima night_minima_find(minimum_points& points, const std::optional<sky_position>& star,
                               const eclipse_minimum_settings& settings);

// Returns the lines of figures of every minimum found, star name and colour
// code from `run`; see doc/formats.md.
std::vector<figure_line> minimum_figures(const night_minima& minima, const run_request& run,
                                         const night_clock& clock);

// Returns a refusal in English, placed on the night's clock, as the command
// line prints it after "no time of minimum": ": words", or " near 26:12:05
// local (17:12:05 UT): words" for a dip.
std::string night_refusal_words(const night_minimum_refusal& refusal,
                                const night_minima& minima, const night_clock& clock);

}  // namespace lumdat
