// The SVG picture of a night: the variable's magnitude and the check star
// minus the comparison star against UT.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>

#include "calendar.hpp"
#include "conversion_run.hpp"
#include "night_lines.hpp"

namespace lumdat {

// The texts of a plot's title, as typed.
struct plot_titles {
    std::string star_name;
    std::string colour_code;
    std::string observer_code;
};

// Makes an 800 x 500 SVG picture of a run's exposures (lines that are not
// exposures are left out): the calibrated magnitude against UT above,
// brighter upwards, and the check star minus the comparison star below.
class night_plot : public record_observer {
public:
    night_plot(night_lines& lines, plot_titles titles);

    // Takes the file the picture is written to, and asks the night's lines
    // to keep the exposures.
    void report_open(std::streambuf& out) override;
    // Hands line `number` and its numbers to the night's lines.
    void record_take(std::uint64_t number, std::string_view line,
                     const report_numbers& numbers) override;
    // Writes the picture. A point that would fall exactly on one already
    // drawn in its panel (the same place to a tenth of a pixel) is drawn once.
    void report_close() override;

private:
    night_lines& lines_;
    plot_titles titles_;
    std::streambuf* out_ = nullptr;
};

}  // namespace lumdat
