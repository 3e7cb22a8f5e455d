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
#include "night_figures.hpp"
#include "night_plot.hpp"

namespace lumdat {

// What a run makes of its night besides the two reports.
struct night_request {
    bool summary = false;     // gather the figures of summary_text()
    bool plot = false;        // draw the picture
    std::string plot_path;    // where it goes
    plot_titles titles;       // its title's texts
    bool aavso = false;       // write the AAVSO report
    std::string aavso_path;   // where it goes
    aavso_settings aavso_texts;  // its texts; passed aavso_settings_check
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
};

}  // namespace lumdat
