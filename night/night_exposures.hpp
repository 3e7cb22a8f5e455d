// A run's exposures, for every output of the night besides the two
// reports: the summary's figures, the picture and the AAVSO report.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aavso_report.hpp"
#include "conversion_run.hpp"
#include "eclipse_minimum.hpp"
#include "huge_page_allocator.hpp"
#include "night_figures.hpp"
#include "night_plot.hpp"
#include "sky_dates_grid.hpp"

namespace lumdat {

// One end of the points the minimum is found from: a UT time of the night
// (the first such time after 12 hours before the first exposure in input
// order), or a Julian Date (UTC); neither, all points.
struct minimum_bound {
    std::optional<int> minutes;  // after 0 h UT
    std::optional<double> julian_date;
};

// How the time of minimum is asked for.
struct minimum_request {
    bool wanted = false;
    minimum_bound from, to;
    eclipse_minimum_settings settings;
    // The calibration, as the run's request has it.
    double reference_magnitude = 10.0;
    bool reference_is_comparison = true;
};

// What a run makes of its night besides the two reports.
struct night_request {
    // The input's size, when known: room for as many exposures as it can
    // hold is set aside for the points kept (address space; pages are only
    // taken as filled), so that they never move nor fill pages twice.
    std::uint64_t input_bytes = 0;
    bool summary = false;     // gather the figures of summary_text()
    bool plot = false;        // draw the picture
    std::string plot_path;    // where it goes
    plot_titles titles;       // its title's texts
    bool aavso = false;       // write the AAVSO report
    std::string aavso_path;   // where it goes
    aavso_settings aavso_texts;  // its texts; passed aavso_settings_check
    // The star's position: the summary then gives BJD_TDB and HJD, and the
    // minimum is found on BJD_TDB. Needed by an AAVSO report with HJD.
    std::optional<sky_position> star;
    minimum_request minimum;
};

// Sees a run's lines, takes those that are exposures, and makes the night's
// outputs asked for of them: the AAVSO report as they come, the picture and
// the summary once the run is over.
class night_exposures : public record_observer {
public:
    explicit night_exposures(night_request request);

    // The picture and the AAVSO report, those asked for.
    std::vector<further_report*> further_reports() override;
    // Takes line `number` when it is an exposure, and counts it when not.
    void record_take(std::uint64_t number, const line_fields& fields,
                     const report_numbers& numbers) override;
    // Writes the picture and the AAVSO report's last lines.
    void run_close() override;

    // Returns the number of lines taken that are exposures.
    std::uint64_t exposure_count() const noexcept { return count_; }
    // Returns the number of lines taken that are not exposures.
    std::uint64_t other_count() const noexcept { return others_; }
    // Returns the night's figures as lines of text, each indented by two
    // blanks and ended by "\n"; see doc/formats.md for the layout. Needs
    // `summary` in the request.
    std::string summary_text() const;
    // Returns the time of minimum light as lines of text indented as the
    // summary's, the last one a line for a list of minima; see
    // doc/formats.md. Needs `minimum` in the request, and is called once:
    // it puts the points in time order and on their time scale in place.
    // Throws conversion_error (no path, no line) when the points give no
    // minimum.
    std::string minimum_text();

private:
    night_request request_;
    further_report plot_file_;
    further_report aavso_file_;
    std::optional<aavso_report> aavso_;
    std::uint64_t count_ = 0;
    std::uint64_t others_ = 0;
    std::chrono::sys_days first_night_day_{};
    night_figures figures_;
    night_points points_;
    std::optional<sky_dates_grid> dates_;  // for an AAVSO report with HJD
    void minimum_take(const exposure& e, const line_fields& fields);

    // The minimum's points in the range: mid-exposure instants (exact in a
    // double) and calibrated magnitudes. A night of a million exposures
    // makes them 16 MB, which huge pages spare thousands of page faults.
    using points_allocator = huge_page_allocator<double>;
    std::vector<double, points_allocator> minimum_times_;
    std::vector<double, points_allocator> minimum_magnitudes_;
    // The range's first and last instants, set by the first exposure.
    std::int64_t minimum_first_ = 0, minimum_last_ = 0;
    // The earliest and latest instants taken.
    std::int64_t minimum_low_ = INT64_MAX, minimum_high_ = INT64_MIN;
    bool minimum_rising_ = true;  // no instant fell below the one before
    // An instant taken twice, the first seen while the instants rise.
    std::optional<std::int64_t> minimum_repeat_;
};

}  // namespace lumdat
