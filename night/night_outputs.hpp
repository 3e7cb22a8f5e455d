// A night's outputs besides the two reports, made from the run's exposures
// as they pass: the summary's figures, the picture, the AAVSO report, the
// times of minimum and the table of minima they are added to.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_run.hpp"
#include "conversion/figure_lines.hpp"
#include "eclipse/eclipse_minimum.hpp"
#include "eclipse/light_elements.hpp"
#include "eclipse/minima_table.hpp"
#include "eclipse/minimum_points.hpp"
#include "eclipse/night_minima.hpp"
#include "night/aavso_report.hpp"
#include "night/night_figures.hpp"
#include "night/night_plot.hpp"
#include "sky/observer_site.hpp"
#include "sky/site_sky.hpp"
#include "sky/sky_dates_grid.hpp"

namespace lumdat {

// How the time of minimum is asked for.
struct minimum_request {
    bool wanted = false;
    minimum_bound from, to;
    eclipse_minimum_settings settings;
};

// What a run makes of its night besides the two reports, beyond the run's
// own values (which the night takes from its run_request).
struct night_request {
    bool summary = false;     // gather the figures of summary_text()
    bool plot = false;        // draw the picture
    std::string plot_path;    // where it goes
    // Write the AAVSO report, with these settings.
    std::optional<aavso_settings> aavso;
    std::string aavso_path;   // where it goes
    // The star's position: the summary then gives BJD_TDB and HJD, and the
    // minimum is found on BJD_TDB. Needed by an AAVSO report with HJD.
    std::optional<sky_position> star;
    // The observer's site: with the star's position, each exposure's
    // airmass (the AAVSO report's AMASS, the summary's range, the picture's
    // note), and the dates of the summary and the minimum from the site.
    std::optional<observer_site> site;
    minimum_request minimum;
    // The star's light elements: each minimum's cycle, type and O - C.
    std::optional<light_elements> elements;
    // A minimum's type where no elements tell it.
    std::optional<minimum_type> type;
    // Add the night's minima to the table of minima at `minima_table_path`,
    // whose text before the run is `minima_table_text` (none: a new table).
    bool minima_table = false;
    std::string minima_table_path;
    std::optional<std::string> minima_table_text;
    // The language of the summary, the minimum's lines and its refusals
    // (the picture, a report, is in English; picture_write draws it in
    // another).
    words_language language = words_language::english;
    // Where the summary and the minimum's lines are read: the page, or a
    // terminal (labels in a column by display width, the minima list line
    // in English for scripts).
    figures_reader figures_for = figures_reader::page;
};

// Sees a run's lines, takes those that are exposures, and makes the night's
// outputs asked for of them: the AAVSO report as they come; the times of
// minimum, the picture, the table of minima and the summary once the run
// is over.
class night_outputs : public record_observer {
public:
    // Makes the outputs `request` asks for of the night of run `run`, which
    // outlives it.
    night_outputs(const run_request& run, night_request request);

    // The picture, the AAVSO report and the table of minima, those asked
    // for.
    std::vector<further_report*> further_reports() override;
    // Sets aside room for as many points as an input of `bytes` can hold
    // (address space; pages are only taken as filled), so that they never
    // move nor fill pages twice.
    void input_size_take(std::uint64_t bytes) override;
    // Takes line `number` when it is an exposure, and counts it when not.
    void record_take(std::uint64_t number, const line_values& values) override;
    // Finds the times of minimum, and writes the picture, the AAVSO
    // report's last lines and the table of minima, asking `stop` as it goes
    // and leaving them unfinished once it says stop. Throws
    // conversion_error at the table's path and line for a table that
    // cannot take the night's minima.
    void run_close(run_stop& stop) override;
    // Closes as run_close(stop) does with a stop that never comes: for a
    // caller that converts the lines itself.
    void run_close() {
        run_stop never;
        run_close(never);
    }

    // Writes the night's picture to `out` with its words in `language`, as
    // run_close() writes the picture asked for in English; with `plot` in
    // the request, once the run has closed. With `stop`, asks it as it goes
    // and leaves the picture unfinished once it says stop.
    void picture_write(std::streambuf& out, words_language language,
                       run_stop* stop = nullptr) const;
    // Returns the AAVSO report, when asked for.
    const aavso_report* aavso_report_get() const noexcept { return aavso_ ? &*aavso_ : nullptr; }
    // Returns the night's figures, those of the lines of `result` (the run
    // it observed), as lines of text, each indented by two blanks and ended
    // by "\n"; see doc/formats.md for the layout. Needs `summary` in the
    // request.
    std::string summary_text(const run_result& result) const;
    // Returns the times of minimum found in run_close(), as lines of text
    // indented as the summary's, each minimum's last one a line for a list
    // of minima; see doc/formats.md. Empty where none was found or asked.
    std::string minimum_text() const;
    // Returns why the night, or each dip in it, gives no time of minimum,
    // in the request's language, each as the command line prints it after "no time of
    // minimum" (": words", or " near 26:12:05 local (17:12:05 UT): words").
    std::vector<std::string> minimum_refusals() const;
    // Returns what the table of minima left out of the night's minima (of
    // those of one cycle it keeps one line), a sentence each in the
    // request's language, once the run has closed; empty where it left none.
    std::vector<std::string> table_left_out() const;
    // Returns the times of minimum found and refused, with `minimum` in the
    // request, once the run has closed.
    const std::optional<night_minima>& minima() const { return minima_; }
    // Returns the clock of the night's times: its first exposure's night
    // date and the run's offset from UT.
    night_clock clock() const;

private:
    const run_request& run_;
    night_request request_;
    further_report plot_file_;
    further_report aavso_file_;
    further_report table_file_;
    std::optional<aavso_report> aavso_;
    std::uint64_t count_ = 0;
    std::chrono::sys_days first_night_day_{};
    night_figures figures_;
    night_points points_;
    std::optional<sky_dates_grid> dates_;  // for an AAVSO report with HJD
    std::optional<site_sky> sky_;          // with a site and the star's position
    minimum_points minimum_;
    std::optional<night_minima> minima_;
    // The summary's first and last exposure as BJD_TDB and HJD.
    std::optional<std::pair<sky_dates, sky_dates>> span_dates_;
    std::vector<figure_line> table_left_out_;  // as minima_table_add told it
    void table_write();
};

}  // namespace lumdat
