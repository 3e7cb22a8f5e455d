// A night's times of minimum: found from its exposures before the reports
// land, with what the printed lines, the picture and a table of minima take
// of each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/conversion_run.hpp"
#include "conversion/figure_lines.hpp"
#include "eclipse/eclipse_minimum.hpp"
#include "eclipse/light_elements.hpp"
#include "eclipse/minima_table.hpp"
#include "eclipse/minimum_points.hpp"
#include "sky/calendar.hpp"
#include "sky/observer_site.hpp"
#include "sky/site_sky.hpp"
#include "sky/sky_dates.hpp"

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
    // Against the star's light elements: its cycle and O - C, or why none.
    std::optional<std::variant<minimum_cycle, failure>> cycle;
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

// How a night's times of minimum are found and placed.
struct night_minima_request {
    const std::optional<sky_position>& star;  // none: on JD (UTC)
    const std::optional<observer_site>& site;  // the dates from it, where there is one
    const eclipse_minimum_settings& settings;
    const std::optional<light_elements>& elements;
    const std::optional<minimum_type>& type;  // as given
};

// Returns the times of minimum of `points`, which it puts in time order and
// takes the times of: on BJD_TDB with the star's position (through the
// night's grid, from the site where there is one), else
// on JD (UTC); with light elements, each one's cycle and O - C. The points'
// noise is estimated as no less than rounding their magnitudes leaves. With
// `stop`, asks it as it goes (run_stage dates, dips and fits) and returns
// early, the minima unfinished, once it says stop.
night_minima night_minima_find(minimum_points& points, const night_minima_request& request,
                               run_stop* stop = nullptr);

// Returns the lines of figures of every minimum found, star name and colour
// code from `run`, each minimum's cycle against `elements` where given; see
// doc/formats.md. Why a minimum has no cycle, or no Kwee-van Woerden time,
// is a value worded in `language`.
std::vector<figure_line> minimum_figures(const night_minima& minima, const run_request& run,
                                         const night_clock& clock,
                                         const std::optional<light_elements>& elements = {},
                                         words_language language = words_language::english);

// Returns a refusal in `language`, placed on the night's clock, as the
// command line prints it after "no time of minimum": ": words", or " near
// 26:12:05 local (17:12:05 UT): words" for a dip (in Japanese "、地方時
// 26:12:05 (17:12:05 UT) 付近: words").
std::string night_refusal_words(const night_minimum_refusal& refusal,
                                const night_minima& minima, const night_clock& clock,
                                words_language language = words_language::english);

// Returns "no time of minimum" in `language`, which the words of a refusal
// follow.
std::string_view no_minimum_words(words_language language = words_language::english);

// Returns the table of minima `table_text` (none: a new table) after the
// night: each minimum found in `minima` (none: the minimum was not looked
// for) added as a line of `run`'s star, colour and observer code, of type
// `type` where given; or why not, as minima_table_add tells it. A night
// with no minimum leaves the table's text as it was, once read as a table,
// or starts a new one naming the star and `elements`.
std::variant<minima_table_added, conversion_error> night_table_add(
    const std::optional<std::string>& table_text, const night_minima* minima,
    const run_request& run, const std::optional<minimum_type>& type,
    const std::optional<light_elements>& elements, const std::optional<sky_position>& star);

}  // namespace lumdat
